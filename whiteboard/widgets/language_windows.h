// The language's look of the board's windows: font and reading direction, and the language menu.
#pragma once

#include <QList>

class QAction;
class QMenu;
class QWidget;

// Gives a window the font of LanguageID and, for Arabic and Persian, right-to-left layout.
void SetLanguageFont(QWidget* Control);

// Fills the language submenu: one item per language (named "mnuKOR" ...), checkable radio
// items in one exclusive group, the identifier as the item's data; no item is checked.
QList<QAction*> CreateLanguageMenu(QMenu* Menu);

// What choosing a language item does to the settings: the item gets the check mark and its
// identifier is returned, to be stored in the Language setting (taking effect at the next
// start). The caller then shows Config 318.
int LanguageMenuChosen(QAction* Item);
