// The splash and progress windows: their fixed layout, the splash picture and what closing does.
#include "platform/testing/qt_app.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/progress_window.h"
#include "whiteboard/widgets/splash_window.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(SplashWindow, ShowsItsPictureAndClosingDestroysIt) {
    vx::testing::TestApp();
    QImage pic(554, 270, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::darkCyan);
    RegisterPngResource("splash", pic);
    QPointer<TfrmSplash> splash = new TfrmSplash;
    EXPECT_EQ(splash->size(), QSize(554, 270));
    EXPECT_TRUE(splash->Image1->pixmap().isNull()); // loaded only when shown
    splash->show();
    EXPECT_EQ(splash->Image1->geometry(), QRect(0, 0, 554, 270));
    EXPECT_EQ(splash->Image1->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_TRUE(splash->close()); // closing is never refused
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(ProgressWindow, LayoutAndHiddenCancelThatOnlyCloses) {
    vx::testing::TestApp();
    QPointer<TfrmProgress> p = new TfrmProgress;
    EXPECT_EQ(p->size(), QSize(428, 94));
    EXPECT_EQ(p->windowTitle(), "Progress");
    EXPECT_EQ(p->lblStatus->pos(), QPoint(35, 21));
    EXPECT_EQ(p->ProgressBar->geometry(), QRect(35, 40, 361, 17));
    EXPECT_EQ(p->btnCancel->geometry(), QRect(321, 64, 75, 25));
    EXPECT_EQ(p->btnCancel->text(), "Cancel");
    p->ProgressBar->setMaximum(10);
    p->ProgressBar->setValue(4);
    p->show();
    EXPECT_FALSE(p->btnCancel->isVisible());
    EXPECT_FALSE(p->windowFlags() & Qt::WindowCloseButtonHint);
    // A caller that offers cancelling shows the button; clicking it closes, and the caller frees.
    p->btnCancel->show();
    p->btnCancel->click();
    EXPECT_FALSE(p->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->ProgressBar->value(), 4);
    delete p;
}
