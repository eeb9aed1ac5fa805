/*
 * Picks the language identifier for the run and fills the text catalogue from that language's
 * file. ChooseLanguage keeps the unfolded identifier in LanguageID and passes the folded one to
 * ChangeLanguage, which falls back to 1033 when no language file is found and then has
 * LoadLanguage read the texts.
 */
#include "whiteboard/documents/language.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/documents/lang_tables.h"

#include <QFileInfo>
#include <QLocale>

int LanguageID = 0;

QString LanguageFilePath(int LanguageId) {
    const QString path = vx::FindPathNoCase(vx::ProgramFolder(), QStringLiteral("Language/") +
                                                                     LanguageFileCode(LanguageId) + ".lng");
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void LoadLanguage(int LanguageId) {
    const QString path = LanguageFilePath(LanguageId);
    // A missing file reads like a file without keys.
    const vx::TIniFile file = path.isEmpty() ? vx::TIniFile() : vx::TIniFile(path);
    LoadLangTexts(file);
}

int ChangeLanguage(int LanguageId) {
    const int id = LanguageFilePath(LanguageId).isEmpty() ? 1033 : LanguageId;
    LoadLanguage(id);
    return id;
}

void ChooseLanguage(int ConfigLanguage, int SystemLanguage) {
    // With 0 configured and 1042 from the system, LanguageID becomes 1042.
    LanguageID = ConfigLanguage != 0 ? ConfigLanguage : SystemLanguage;
    ChangeLanguage(FoldLanguageId(LanguageID));
}

void ChooseLanguage(int ConfigLanguage) {
    ChooseLanguage(ConfigLanguage, SystemDefaultLanguageId());
}

int SystemDefaultLanguageId() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        // The first variable that isn't empty decides, even when its locale gives 1033.
        if (!value.isEmpty()) return LanguageIdForLocale(QLocale(value));
    }
    return 1033;
}
