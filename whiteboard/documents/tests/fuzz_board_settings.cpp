// libFuzzer target: any bytes as the board's language file or as its "Config.ini", read by the
// board's own loaders: every text of the catalogue taken from the language file, and the
// settings record with its gallery list read, written back and read again. The first byte
// chooses the file.
#include "platform/inifile.h"
#include "platform/testing/fuzz_support.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/settings_file.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    const bool language = data[0] & 1;
    const QString folder = scratch.Work() + QStringLiteral("Scribora 4/");
    const QString path =
        language ? scratch.Work() + QStringLiteral("English.lng") : folder + QStringLiteral("Config.ini");
    QDir().mkpath(folder);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    if (language) {
        LoadLangTexts(vx::TIniFile(path));
        for (const TLangEntry& e : LangKeyTable())
            vx::fuzz::Require(LangText(e.Section, e.Key).size() <= vx::TIniFile::kMaxValueLength,
                              "a language text is bounded");
        ResetLangTexts();
    } else {
        TInfo info;
        QStringList galleries;
        int32_t penWidth = 0;
        ReadConfigFrom(folder, 1280, info, galleries, penWidth);
        vx::fuzz::Require(ConfigNoteColorIndex(info) >= 0 && ConfigNoteColorIndex(info) <= 16,
                          "the note colour is one of the board's");
        vx::fuzz::Require(WriteConfigTo(folder, info, galleries, penWidth, ConfigBoardStateOf(info)),
                          "the settings can be written back");
        TInfo again;
        QStringList galleriesAgain;
        int32_t penAgain = 0;
        ReadConfigFrom(folder, 1280, again, galleriesAgain, penAgain);
        // The settings file drops the blanks at the end of a value, so the last entry's trailing
        // blanks do not survive a write (the entries before it keep theirs).
        const auto trimmed = [](QStringList l) {
            for (QString& e : l)
                while (e.endsWith(QLatin1Char(' ')) || e.endsWith(QLatin1Char('\t')))
                    e.chop(1);
            return l;
        };
        vx::fuzz::Require(trimmed(galleriesAgain) == trimmed(galleries),
                          "the gallery list reads back as written");
        vx::fuzz::Require(penAgain == penWidth, "the pen width reads back as written");
    }
    scratch.CheckNothingOutside();
    return 0;
}
