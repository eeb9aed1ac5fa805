// The splash picture shown while the program starts, and the about window with the program's
// version and the firmware versions of its cameras.
#pragma once

#include "pointer1/edition/edition.h"

#include <QDialog>
#include <QPixmap>

#include <vector>

class QLabel;

namespace vx::p1 {

class CSplashScreen {
  public:
    CSplashScreen() = default;
    ~CSplashScreen();
    CSplashScreen(const CSplashScreen&) = delete;
    CSplashScreen& operator=(const CSplashScreen&) = delete;

    // `product`: the program's name, which the shared splash picture shows.
    bool SetBitmap(int id, const QString& product = QStringLiteral("Lucetra"));
    // The program passes 0: the splash is an opaque rectangle.
    void SetTransparentColor(QRgb key) { key_ = key; }
    void Show();
    bool Close();
    // Where the splash is placed on a screen of that size.
    static QPoint placement(QSize screen, QSize picture);
    QWidget* window() const { return window_; }
    const QPixmap& bitmap() const { return bitmap_; }

  private:
    QPixmap bitmap_;
    QRgb key_ = 0;
    QWidget* window_ = nullptr;
};

// The product line of the about window ("Lucetra Version: 1.2.7.43").
QString aboutProductText(const Edition& edition, bool tessamir);
// The firmware line for the cameras' versions (empty without a camera).
QString aboutFirmwareText(const Edition& edition, bool tessamir, const std::vector<double>& firmware);
// A version record's "1, 0, 0, 43" as "1.0.0.43" (empty without a comma).
QString shownFileVersion(const QString& raw);

class CAboutDlg : public QDialog {
  public:
    CAboutDlg(const Edition& edition, bool tessamir, const std::vector<double>& firmware,
              QWidget* parent = nullptr);
    QLabel* productLabel() const { return product_; }
    QLabel* firmwareLabel() const { return firmware_; }
    QLabel* linkLabel() const { return link_; }

  private:
    QLabel *product_, *firmware_, *link_;
};

} // namespace vx::p1
