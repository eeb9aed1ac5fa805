// libFuzzer target: any bytes as one of the player's small files, read by the player's own
// loaders. The first byte chooses: a lesson download descriptor (either layout, scrambled with
// the built-in key or with one from the settings), the player's language file, or its
// "Config.ini". A descriptor that names something to download names only http(s) addresses and
// a plain file name; one written again in its layout reads back the same.
#include "platform/testing/fuzz_support.h"
#include "player/files/descriptor.h"
#include "player/files/player_config.h"
#include "player/files/player_texts.h"

#include <QFile>

#include <stdexcept>

namespace {

void Descriptor(const QByteArray& bytes, const QByteArray& key) {
    const QString path = vx::fuzz::TScratch::Get().Work() + QStringLiteral("lesson.qwx");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(bytes);
    }
    TLessonDescriptor d;
    try {
        d = ReadDescriptorFile(path, key);
    } catch (const std::runtime_error&) {
        return;
    }
    if (IsDownloadable(d)) {
        vx::fuzz::Require(IsDescriptorAddress(d.MediaUrl) && IsDescriptorAddress(d.LessonUrl),
                          "a downloadable descriptor names http(s) addresses");
        vx::fuzz::Require(!d.LessonFileName.contains(QLatin1Char('/')) &&
                              d.LessonFileName != QLatin1String(".."),
                          "a downloadable descriptor names a plain file");
    }
    // Written again by a producer, it reads back as the producer wrote it (the wide layout is
    // recognised by its first two bytes: a title starting below U+0100, or none; a NUL ends a
    // wide text, so texts holding one are cut there).
    const QByteArray wide = DescriptorWideBytes(d);
    const bool nul = d.Title.contains(QChar(0)) || d.MediaUrl.contains(QChar(0)) ||
                     d.LessonUrl.contains(QChar(0)) || d.LessonFileName.contains(QChar(0));
    if (!nul && (wide[0] == '\0' || wide[1] == '\0')) {
        const TLessonDescriptor w = ReadDescriptor(wide, key);
        vx::fuzz::Require(DescriptorWideBytes(w) == wide, "the wide layout reads back as written");
    }
    if (!d.Title.isEmpty()) {
        const QByteArray scrambled = DescriptorScrambledBytes(d, key);
        const TLessonDescriptor s = ReadDescriptor(scrambled, key);
        vx::fuzz::Require(DescriptorScrambledBytes(s, key) == scrambled,
                          "the byte layout reads back as written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        Descriptor(bytes, kDefaultDescriptorKey);
        break;
    case 1: {
        // The key of the settings: the first line, the descriptor after it.
        const qsizetype nl = bytes.indexOf('\n');
        Descriptor(nl < 0 ? bytes : bytes.mid(nl + 1), nl < 0 ? QByteArray() : bytes.left(nl));
        break;
    }
    case 2:
        LoadPlayerTextsFromBytes(bytes);
        for (const TPlayerTextSection& s : PlayerTextSections())
            for (int k = s.FirstKey; k <= s.LastKey; ++k)
                (void)PlayerText(s.Name, k);
        break;
    default: {
        const QString path = scratch.Work() + QStringLiteral("Config.ini");
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly)) return 0;
            f.write(bytes);
        }
        const TPlayerConfig c = LoadPlayerConfig(path);
        (void)DescriptorKeyOf(c);
        vx::fuzz::Require(SavePlayerConfig(c, path), "the settings can be written back");
        const TPlayerConfig again = LoadPlayerConfig(path);
        vx::fuzz::Require(again.JumpTime == c.JumpTime && again.ServerIndex == c.ServerIndex &&
                              again.Language == c.Language && again.DescriptorKey == c.DescriptorKey,
                          "the settings read back as written");
        break;
    }
    }
    scratch.CheckNothingOutside();
    return 0;
}
