// The player's settings: Config.ini in "Scribora Player 4" of the user's documents folder, and the
// language choices of the options window.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The nine settings with their defaults, and the descriptor key.
struct TPlayerConfig {
    bool UsePlayPos = true;
    int JumpTime = 10;
    int CtrlJumpTime = 60;
    int ShiftJumpTime = 300;
    bool UseShortKey = true;
    bool UseUpkeeper = true;
    bool UseDefaultServer = true;
    int ServerIndex = 0;
    int Language = 0; // Windows language identifier; 0 the system's default
    // [Descriptor] "ScrambleKey": the key of the descriptors' byte layout (empty: built-in).
    QString DescriptorKey;
};

// "<documents>/Scribora Player 4/Config.ini".
QString PlayerConfigPath();

// Reads the settings (a missing file, section or key gives the default); makes the folder.
TPlayerConfig LoadPlayerConfig(const QString& Path = PlayerConfigPath());
// Writes the nine keys in table order (and the key when set); false when it could not be written.
bool SavePlayerConfig(const TPlayerConfig& Config, const QString& Path = PlayerConfigPath());

// A step-time field's text: a whole number as it stands, anything else the default.
int StepTimeFromText(const QString& Text, int Default);

// The descriptor key in effect (the setting, else the built-in one).
QByteArray DescriptorKeyOf(const TPlayerConfig& Config);

// One language choice of the options window.
struct TPlayerLanguageChoice {
    const char* Text; // UTF-8
    int LanguageId;
};
// The 25 choices in list order.
std::span<const TPlayerLanguageChoice> PlayerLanguageChoices();
// The list index of a language identifier, -1 when it is not listed.
int PlayerLanguageIndex(int LanguageId);

// The shortcut sheet file for a language ("InfoShortkey_ENU.txt" and the like).
QString ShortcutSheetName(int LanguageId);

// The player's server list's display names (second fields) for the options window's list.
QStringList ServerListAliases();
// The list line a ServerIndex selects (-1 taken as 0); -1 when there is no such line.
int ServerListSelection(int ServerIndex, int LineCount);
