/*
 * Turns a language id into a text file in the program's Language folder, loads its texts, and fits
 * widget fonts and the language menu to the languages on offer. ChooseLanguage records the choice
 * in LanguageID, which SetLanguageFont reads later, so the choice has to come before the fonts are
 * set.
 */
#include "whiteboard/shell/language.h"

#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "whiteboard/shell/lang_catalogue.h"
#include "whiteboard/shell/lang_tables.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QMenu>
#include <QWidget>

int LanguageID = 0;

// An empty result means that no regular file was found; ChangeLanguage takes it as the signal to
// fall back.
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

// Falls back to 1033 when the language has no file, and returns the id whose texts were asked for.
// LanguageID is left as it was.
int ChangeLanguage(int LanguageId) {
    const int id = LanguageFilePath(LanguageId).isEmpty() ? 1033 : LanguageId;
    LoadLanguage(id);
    return id;
}

void ChooseLanguage(int ConfigLanguage, int SystemLanguage) {
    // A configured 0 means following the system. The id is stored before folding, so it can differ
    // from the one whose texts are loaded.
    LanguageID = ConfigLanguage != 0 ? ConfigLanguage : SystemLanguage;
    ChangeLanguage(FoldLanguageId(LanguageID));
}

void ChooseLanguage(int ConfigLanguage) {
    ChooseLanguage(ConfigLanguage, SystemDefaultLanguageId());
}

int SystemDefaultLanguageId() {
    // The usual POSIX precedence: the first variable that is not empty decides, and later ones are
    // not looked at.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty()) return LanguageIdForLocale(QLocale(value));
    }
    return 1033;
}

void SetLanguageFont(QWidget* Control) {
    if (!Control) return;
    const TLanguageFont lf = LanguageFontFor(LanguageID);
    QFont font = Control->font();
    // The named face first; faces that exist on Linux desktops stand in where it is missing.
    QStringList families{QString::fromLatin1(lf.Name)};
    if (lf.Charset == 128)
        families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAGothic");
    else if (QString::fromLatin1(lf.Name) == u"simsun")
        families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Zen Hei");
    // Added last for every language, as the final fallback.
    families << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    font.setPointSize(lf.Size);
    Control->setFont(font);
    Control->setLayoutDirection(lf.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// The menu owns the actions and the group; the returned list only points to them.
QList<QAction*> CreateLanguageMenu(QMenu* Menu) {
    QList<QAction*> items;
    auto* group = new QActionGroup(Menu);
    group->setExclusive(true);
    for (const TLanguageMenuItem& item : LanguageMenuItems()) {
        QAction* action = Menu->addAction(QString::fromUtf8(item.Caption));
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setData(item.Tag);
        // The Dutch item takes a check mark too, but outside the radio group.
        action->setCheckable(true);
        if (item.Radio) group->addAction(action);
        items << action;
    }
    return items;
}

int LanguageMenuChosen(QAction* Item) {
    // Triggering a checkable action outside an exclusive group toggles it, so choosing it twice
    // would otherwise clear its mark.
    Item->setChecked(true);
    return Item->data().toInt();
}
