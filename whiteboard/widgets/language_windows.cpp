/*
 * Gives a window the font and reading direction that belong to LanguageID, and builds the language
 * submenu and handles a choice made in it. CreateLanguageMenu stores each entry's identifier as
 * the action's data, and LanguageMenuChosen reads it back from there, so no separate table of
 * actions is kept.
 */
#include "whiteboard/widgets/language_windows.h"

#include "whiteboard/documents/lang_tables.h"
#include "whiteboard/documents/language.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QMenu>
#include <QWidget>

void SetLanguageFont(QWidget* Control) {
    if (!Control) return;
    const TLanguageFont lf = LanguageFontFor(LanguageID);
    // Starting from the control's own font keeps its weight, slant and other attributes; only the
    // families and the point size are replaced.
    QFont font = Control->font();
    // The named face first; faces that exist on Linux desktops stand in where it is missing.
    QStringList families{QString::fromLatin1(lf.Name)};
    if (lf.Charset == 128)
        families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("IPAGothic");
    else if (QString::fromLatin1(lf.Name) == u"simsun")
        families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Zen Hei");
    families << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    font.setPointSize(lf.Size);
    Control->setFont(font);
    Control->setLayoutDirection(lf.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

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
    // For an item of the exclusive group, this also unchecks the one marked before, so nothing
    // here has to clear it.
    Item->setChecked(true);
    return Item->data().toInt();
}
