// libFuzzer target: any bytes as a settings or language file, read through the INI layer every
// program uses (file or bytes, any encoding), every section and key read back in each form, then
// written: what is written reads back as the same sections, keys and values, and the file is
// replaced whole with nothing left beside it.
#include "platform/inifile.h"
#include "platform/testing/fuzz_support.h"

#include <QDir>
#include <QFile>

using vx::TIniFile;
using vx::TIniStringForm;

namespace {

// Every value of every section, in the file's order.
QStringList Everything(const TIniFile& ini) {
    QStringList out;
    for (const QString& s : ini.ReadSections()) {
        out << QStringLiteral("[%1]").arg(s);
        out << ini.ReadSectionValues(s);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vx::fuzz::TScratch& scratch = vx::fuzz::TScratch::Get();
    scratch.Fresh();
    const QString path = vx::fuzz::WriteWorkFile(
        QStringLiteral("Config.ini"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (path.isEmpty()) return 0;
    TIniFile ini(path);
    TIniFile fromBytes;
    fromBytes.LoadFromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList all = Everything(ini);
    vx::fuzz::Require(all == Everything(fromBytes), "a file reads as its bytes do");

    TIniStringForm raw;
    raw.trimBlanks = false;
    raw.stripQuotes = false;
    raw.maxLength = 9;
    for (const QString& s : ini.ReadSections())
        for (const QString& k : ini.ReadSection(s)) {
            vx::fuzz::Require(ini.ValueExists(s, k), "a listed key exists");
            vx::fuzz::Require(ini.ReadString(s, k, {}, raw).size() <= 9,
                              "a value is cut to the asked length");
            vx::fuzz::Require(ini.ReadString(s, k, {}).size() <= TIniFile::kMaxValueLength,
                              "a value is bounded");
            (void)ini.ReadInteger(s, k, -1);
            (void)ini.ReadBool(s, k, false);
        }

    // Written back, the file reads as it did; a written value cannot add lines.
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Line"), QStringLiteral("a\nb=c\r\n[d]"));
    vx::fuzz::Require(ini.UpdateFile(), "the file can be written");
    const QStringList entries =
        QDir(scratch.Work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    vx::fuzz::Require(entries == QStringList{QStringLiteral("Config.ini")},
                      "nothing is left beside the file");
    TIniFile again(path);
    vx::fuzz::Require(Everything(again) == Everything(ini), "a written file reads back as it was");
    vx::fuzz::Require(!again.SectionExists(QStringLiteral("d")) || ini.SectionExists(QStringLiteral("d")),
                      "a value cannot add a section");
    scratch.CheckNothingOutside();
    return 0;
}
