/*
 * Checks that the global language number decides a widget's font and reading direction, and that
 * the language menu returns the number of the item chosen. Both halves share that global, so the
 * order of assignments matters.
 */
#include "whiteboard/widgets/language_windows.h"

#include "platform/testing/qt_app.h"
#include "whiteboard/documents/language.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

TEST(LanguageWindows, FontMenuAndChoice) {
    vx::testing::TestApp();

    QWidget w;
    LanguageID = 1065;
    SetLanguageFont(&w);
    EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w.font().families().value(0), "Tahoma");
    EXPECT_EQ(w.font().pointSize(), 8);
    LanguageID = 1041;
    SetLanguageFont(&w);
    EXPECT_EQ(w.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.font().families().value(0), "MS UI Gothic");
    EXPECT_EQ(w.font().pointSize(), 9);
    // Put back to 0 before the menu is built, because the loop below expects no item to start out
    // checked.
    LanguageID = 0;

    QMenu menu;
    const QList<QAction*> items = CreateLanguageMenu(&menu);
    ASSERT_EQ(items.size(), 26);
    // Duplicates collapse in a set, so 26 entries from 26 items prove that no two carry the same
    // number.
    QSet<int> tags;
    for (QAction* a : items) {
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
        tags.insert(a->data().toInt());
    }
    EXPECT_EQ(tags.size(), 26) << "every item chooses another language";
    QAction* kor = menu.findChild<QAction*>("mnuKOR");
    QAction* fin = menu.findChild<QAction*>("mnuFIN");
    QAction* nld = menu.findChild<QAction*>("mnuNLD");
    ASSERT_TRUE(kor && fin && nld);
    EXPECT_EQ(LanguageMenuChosen(kor), 1042);
    EXPECT_EQ(LanguageMenuChosen(fin), 1035);
    EXPECT_FALSE(kor->isChecked()) << "radio items exclude each other";
    EXPECT_TRUE(fin->isChecked());
    // Dutch still returns its own number, but stays outside the exclusive group and so leaves the
    // Finnish check mark alone.
    EXPECT_EQ(LanguageMenuChosen(nld), 1043);
    EXPECT_TRUE(fin->isChecked()) << "the Dutch item is no radio item";
    EXPECT_EQ(menu.findChild<QAction*>("mnuCHI")->text(), QStringLiteral("简体中文 "));
}
