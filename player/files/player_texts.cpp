#include "player/files/player_texts.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"

#include <QFileInfo>
#include <QHash>

#include <cstring>

namespace {

constexpr int kEnglishLanguage = 1033;

const TPlayerTextSection kSections[] = {
    {"Common", 1, 5},
    {"Messages", 100, 107},
    {"Print", 600, 605},
    {"Save Note", 700, 709},
    {"Progress", 1100, 1104},
    {"Menu", 200, 223},
    {"Hint", 300, 313},
    {"Bookmark", 400, 411},
    {"RecentFiles", 500, 505},
    {"TabControl", 800, 802},
    {"Config", 900, 922},
    {"Note", 1100, 1105},
    {"BookmarkManager", 1200, 1206},
};

const char* const kNotRecorded =
    "The corresponding notes are not recorded notes. After the lecture shuts down completely, you can move.";

// The catalogue of this run, keyed by "section/key"; read once by the window thread at start.
QHash<QString, QString>& Texts() {
    static QHash<QString, QString> texts;
    return texts;
}

QString KeyOf(const char* Section, int Key) {
    return QString::fromLatin1(Section) + QLatin1Char('/') + QString::number(Key);
}

bool IsCatalogued(const char* Section, int Key) {
    for (const TPlayerTextSection& s : kSections)
        if (std::strcmp(s.Name, Section) == 0 && Key >= s.FirstKey && Key <= s.LastKey) return true;
    return false;
}

void LoadFrom(const vx::TIniFile& File) {
    QHash<QString, QString>& texts = Texts();
    texts.clear();
    for (const TPlayerTextSection& s : kSections)
        for (int key = s.FirstKey; key <= s.LastKey; ++key) {
            const bool hasDefault = std::strcmp(s.Name, "Messages") == 0 && key == 107;
            texts.insert(KeyOf(s.Name, key),
                         File.ReadString(QString::fromLatin1(s.Name), QString::number(key),
                                         hasDefault ? QString::fromLatin1(kNotRecorded) : QString()));
        }
}

} // namespace

std::span<const TPlayerTextSection> PlayerTextSections() {
    return kSections;
}

QString PlayerLanguageFileCode(int LanguageId) {
    // The player's file table is the board's without the second Mongolian identifier.
    return LanguageId == 2128 ? QStringLiteral("ENU") : LanguageFileCode(LanguageId);
}

int LoadPlayerLanguage(int LanguageId) {
    // The programs of the suite share one folder, and "Language/<code>.lng" there is the board's
    // file (other sections, colliding keys); the player's files live in a folder of their own.
    const auto fileOf = [](int Id) {
        const QString path =
            vx::FindPathNoCase(vx::ProgramFolder(), QStringLiteral("Language/ScriboraPlayer/") +
                                                        PlayerLanguageFileCode(Id) + QStringLiteral(".lng"));
        return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    };
    QString path = fileOf(LanguageId);
    // A language without its file is shown in English rather than without any text.
    if (path.isEmpty() && LanguageId != kEnglishLanguage) {
        const QString english = fileOf(kEnglishLanguage);
        if (!english.isEmpty()) {
            path = english;
            LanguageId = kEnglishLanguage;
        }
    }
    LoadFrom(!path.isEmpty() ? vx::TIniFile(path) : vx::TIniFile());
    return LanguageId;
}

void LoadPlayerTextsFromBytes(const QByteArray& Bytes) {
    vx::TIniFile file;
    file.LoadFromBytes(Bytes);
    LoadFrom(file);
}

QString PlayerText(const char* Section, int Key) {
    if (!IsCatalogued(Section, Key)) return {};
    const auto it = Texts().constFind(KeyOf(Section, Key));
    if (it != Texts().constEnd()) return *it;
    // Before any load only the one built-in text exists.
    return std::strcmp(Section, "Messages") == 0 && Key == 107 ? QString::fromLatin1(kNotRecorded)
                                                               : QString();
}

TLanguageFont PlayerLanguageFont(int LanguageId) {
    // The player shows traditional Chinese in the same font as simplified Chinese.
    if (LanguageId == 1028) return {"simsun", 9, 1, false};
    return LanguageFontFor(LanguageId);
}
