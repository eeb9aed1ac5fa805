/*
 * Shows the start-up splash and builds the about window. SetBitmap and SetTransparentColor must
 * come before Show to take effect, because Show sizes, centres and masks a new window from the
 * picture and key held then; Close or the destructor deletes it. The about dialog fills its labels
 * once, in its constructor, from helpers that turn the edition's data into text.
 */
#include "pointer1/windows/splash_about.h"

#include "pointer1/windows/pictures.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace vx::p1 {

namespace {

// The maker's page that the about window links to.
const char* const kMakerPage = "https://www.vantorix.example/";

// Has its own QPixmap, so a later SetBitmap leaves a splash already on screen unchanged. It has no
// parent, so CSplashScreen must delete it.
class SplashWindow : public QWidget {
  public:
    explicit SplashWindow(QPixmap bitmap)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::SplashScreen),
          bitmap_(std::move(bitmap)) {
        setWindowTitle(QStringLiteral("Banner"));
        setCursor(Qt::WaitCursor);
        resize(bitmap_.size());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::lightGray);
        p.drawPixmap(0, 0, bitmap_);
    }

  private:
    QPixmap bitmap_;
};

} // namespace

CSplashScreen::~CSplashScreen() {
    Close();
}

bool CSplashScreen::SetBitmap(int id, const QString& product) {
    bitmap_ = p1Picture(id, product);
    return !bitmap_.isNull();
}

// Centres with integer division: a 400 x 300 picture in a 1920 x 1040 area lands at (760, 370).
// The result is relative to that area, so Show adds the area's top left corner. It goes negative
// when the picture is larger than the screen.
QPoint CSplashScreen::placement(QSize screen, QSize picture) {
    return QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2);
}

void CSplashScreen::Show() {
    // Deletes the window of an earlier Show, which would otherwise leak when window_ is
    // overwritten.
    Close();
    window_ = new SplashWindow(bitmap_);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        window_->move(area.topLeft() + placement(area.size(), bitmap_.size()));
    }
    // Pixels of the key colour are cut out of the window's shape. 0 means no key, while opaque
    // black is 0xff000000 and so still counts as one.
    if (key_ != 0) {
        window_->setAttribute(Qt::WA_TranslucentBackground);
        window_->setMask(bitmap_.createMaskFromColor(QColor::fromRgb(key_)));
    }
    window_->show();
    // repaint() paints at once; a queued update would wait for the event loop, which may not run
    // yet while the program starts.
    window_->repaint();
}

bool CSplashScreen::Close() {
    if (!window_) return false;
    delete window_;
    window_ = nullptr;
    return true;
}

// With "1, 0, 0, 43" the split gives "1", " 0", " 0" and " 43"; trimming each part before the join
// keeps the blanks out of the result. Text that already uses dots has no comma and comes back
// empty.
QString shownFileVersion(const QString& raw) {
    const QString text = raw.trimmed();
    if (!text.contains(QLatin1Char(','))) return QString();
    QStringList parts = text.split(QLatin1Char(','));
    for (QString& p : parts)
        p = p.trimmed();
    return parts.join(QLatin1Char('.'));
}

// The vision edition uses its name and version text and ignores tessamir; the plain edition prints
// the four numbers of fileVersion, and tessamir changes only the name.
QString aboutProductText(const Edition& edition, bool tessamir) {
    if (edition.visionShell)
        return QStringLiteral("%1  Version ").arg(QLatin1String(edition.name)) +
               shownFileVersion(QLatin1String(edition.fileVersionText));
    const QString version = QStringLiteral("Version: %1.%2.%3.%4")
                                .arg(edition.fileVersion[0])
                                .arg(edition.fileVersion[1])
                                .arg(edition.fileVersion[2])
                                .arg(edition.fileVersion[3]);
    return (tessamir ? QStringLiteral("Tessamir Presenter ") : QStringLiteral("Lucetra ")) + version;
}

// Shows at most two versions, each with two decimals: {1.5, 2} gives "Lucetra Firmware Version :
// 1.50 ,  2.00". Further entries are left out.
QString aboutFirmwareText(const Edition& edition, bool tessamir, const std::vector<double>& firmware) {
    const QString product = edition.visionShell ? QLatin1String(edition.name)
                            : tessamir          ? QStringLiteral("Tessamir Presenter")
                                                : QStringLiteral("Lucetra");
    if (firmware.empty()) return QString();
    QString text = product + QStringLiteral(" Firmware Version : ") + QString::asprintf("%1.2f", firmware[0]);
    if (firmware.size() > 1) text += QStringLiteral(" ,  ") + QString::asprintf("%1.2f", firmware[1]);
    return text;
}

CAboutDlg::CAboutDlg(const Edition& edition, bool tessamir, const std::vector<double>& firmware,
                     QWidget* parent)
    : QDialog(parent) {
    const bool renamed = tessamir && !edition.visionShell;
    setWindowTitle(renamed ? QStringLiteral("About Vantorix Tessamir Presenter")
                           : QStringLiteral("About Vantorix %1").arg(QLatin1String(edition.name)));
    setWindowIcon(p1Picture(pic::Icon));
    setFixedSize(380, 170);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    auto* picture = new QLabel(this);
    picture->setPixmap(p1Picture(pic::Icon).scaled(48, 48));
    picture->setGeometry(16, 16, 48, 48);
    product_ = new QLabel(aboutProductText(edition, renamed), this);
    product_->setGeometry(80, 14, 290, 20);
    auto* maker = new QLabel(QStringLiteral("Copyright (C) Vantorix. All rights reserved."), this);
    maker->setGeometry(80, 38, 290, 20);
    link_ = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color: rgb(0, 0, 255)\">%1</a>")
                           .arg(QLatin1String(kMakerPage)),
                       this);
    link_->setGeometry(80, 62, 290, 20);
    link_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The page opens in the desktop's browser, never through a shell.
    connect(link_, &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    firmware_ = new QLabel(aboutFirmwareText(edition, renamed, firmware), this);
    firmware_->setGeometry(80, 86, 290, 20);
    for (QLabel* l : {product_, maker, link_, firmware_})
        l->setFont(font);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(150, 126, 80, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vx::p1
