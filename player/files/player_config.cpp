/*
 * Loads and saves the player's settings as an ini file and turns single settings into what the
 * windows use: a key, a list index, a sheet name. LoadPlayerConfig and SavePlayerConfig mirror
 * each other key by key, so a setting added to one needs the same section and name in the other.
 * The remaining functions keep no state and work from the constant language table, the server list
 * file or their arguments.
 */
#include "player/files/player_config.h"

#include "platform/inifile.h"
#include "player/files/descriptor.h"
#include "player/files/player_update.h"
#include "whiteboard/documents/update_check.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kUpdateServer = QStringLiteral("UpdateServer");
const QString kOption = QStringLiteral("Option");
const QString kDescriptor = QStringLiteral("Descriptor");

// The position in this table is the index that PlayerLanguageIndex returns, so a list filled from
// PlayerLanguageChoices must keep this order.
const TPlayerLanguageChoice kChoices[] = {
    {"한국어", 1042},   {"English", 1033},   {"日本語", 1041},    {"français", 1036}, {"Deutsch", 1031},
    {"italiano", 1040}, {"português", 1046}, {"简体中文", 2052},  {"español", 3082},  {"русский", 1049},
    {"dansk", 1030},    {"Indonesia", 1057}, {"български", 1026}, {"polski", 1045},   {"فارسی", 1065},
    {"Lietuvos", 1063}, {"Монгол", 1104},    {"Việt", 1066},      {"繁体中文", 1028}, {"Svenska", 1053},
    {"Norsk", 2068},    {"Suomi", 1035},     {"čeština", 1029},   {"العربية", 1025},  {"român", 1048},
};

} // namespace

QString PlayerConfigPath() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(docs).filePath(QStringLiteral("Scribora Player 4/Config.ini"));
}

TPlayerConfig LoadPlayerConfig(const QString& Path) {
    QDir().mkpath(QFileInfo(Path).path());
    const vx::TIniFile ini(Path);
    TPlayerConfig c;
    // Each read hands over the field's own initial value as the fallback, so these defaults live
    // in TPlayerConfig alone.
    c.UsePlayPos = ini.ReadBool(kConfig, QStringLiteral("UsePlayPos"), c.UsePlayPos);
    c.JumpTime = ini.ReadInteger(kConfig, QStringLiteral("JumpTime"), c.JumpTime);
    c.CtrlJumpTime = ini.ReadInteger(kConfig, QStringLiteral("CtrlJumpTime"), c.CtrlJumpTime);
    c.ShiftJumpTime = ini.ReadInteger(kConfig, QStringLiteral("ShiftJumpTime"), c.ShiftJumpTime);
    c.UseShortKey = ini.ReadBool(kConfig, QStringLiteral("UseShortKey"), c.UseShortKey);
    c.UseUpkeeper = ini.ReadBool(kConfig, QStringLiteral("UseUpkeeper"), c.UseUpkeeper);
    c.UseDefaultServer = ini.ReadBool(kUpdateServer, QStringLiteral("UseDefaultServer"), c.UseDefaultServer);
    c.ServerIndex = ini.ReadInteger(kUpdateServer, QStringLiteral("ServerIndex"), c.ServerIndex);
    c.Language = ini.ReadInteger(kOption, QStringLiteral("Language"), c.Language);
    c.DescriptorKey = ini.ReadString(kDescriptor, QStringLiteral("ScrambleKey"), QString());
    return c;
}

bool SavePlayerConfig(const TPlayerConfig& c, const QString& Path) {
    QDir().mkpath(QFileInfo(Path).path());
    vx::TIniFile ini(Path);
    ini.WriteBool(kConfig, QStringLiteral("UsePlayPos"), c.UsePlayPos);
    ini.WriteInteger(kConfig, QStringLiteral("JumpTime"), c.JumpTime);
    ini.WriteInteger(kConfig, QStringLiteral("CtrlJumpTime"), c.CtrlJumpTime);
    ini.WriteInteger(kConfig, QStringLiteral("ShiftJumpTime"), c.ShiftJumpTime);
    ini.WriteBool(kConfig, QStringLiteral("UseShortKey"), c.UseShortKey);
    ini.WriteBool(kConfig, QStringLiteral("UseUpkeeper"), c.UseUpkeeper);
    ini.WriteBool(kUpdateServer, QStringLiteral("UseDefaultServer"), c.UseDefaultServer);
    ini.WriteInteger(kUpdateServer, QStringLiteral("ServerIndex"), c.ServerIndex);
    ini.WriteInteger(kOption, QStringLiteral("Language"), c.Language);
    // An empty key means the built-in one and is not written, so a file without the entry does not
    // gain an empty one.
    if (!c.DescriptorKey.isEmpty())
        ini.WriteString(kDescriptor, QStringLiteral("ScrambleKey"), c.DescriptorKey);
    return ini.UpdateFile();
}

int StepTimeFromText(const QString& Text, int Default) {
    bool ok = false;
    // toInt() clears ok for empty text, "1.5" and numbers too large for an int, which then give
    // Default. There is no range check: " 15 " gives 15, and "-5" gives -5.
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

QByteArray DescriptorKeyOf(const TPlayerConfig& Config) {
    // The setting's text is used as its UTF-8 bytes, so a non-ASCII character adds more than one
    // byte to the key.
    return Config.DescriptorKey.isEmpty() ? QByteArray(kDefaultDescriptorKey) : Config.DescriptorKey.toUtf8();
}

std::span<const TPlayerLanguageChoice> PlayerLanguageChoices() {
    return kChoices;
}

int PlayerLanguageIndex(int LanguageId) {
    // Language 0, the system's default, is not in the table and gives -1; 1033 gives 1.
    for (int i = 0; i < static_cast<int>(std::size(kChoices)); ++i)
        if (kChoices[i].LanguageId == LanguageId) return i;
    return -1;
}

QString ShortcutSheetName(int LanguageId) {
    // Three identifiers share one sheet. 4100 is accepted here although the table does not offer
    // it, and 0 falls through to the default sheet.
    switch (LanguageId) {
    case 1028:
    case 2052:
    case 4100:
        return QStringLiteral("InfoShortkey_ENUCHS.txt");
    case 1041:
        return QStringLiteral("InfoShortkey_ENUJPN.txt");
    case 1042:
        return QStringLiteral("InfoShortkey_KOR.txt");
    default:
        return QStringLiteral("InfoShortkey_ENU.txt");
    }
}

QStringList ServerListAliases() {
    QStringList aliases;
    // A line "a;Main;b" gives "Main". A line without ";" gives an empty alias that is still added,
    // so the aliases stay in step with the lines that ServerIndex counts.
    for (const QString& line : ReadServerListFile(PlayerServerListPath()))
        aliases << line.section(QLatin1Char(';'), 1, 1).trimmed();
    return aliases;
}

int ServerListSelection(int ServerIndex, int LineCount) {
    const int index = ServerIndex == -1 ? 0 : ServerIndex;
    return index >= 0 && index < LineCount ? index : -1;
}
