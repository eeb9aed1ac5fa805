/*
 * Builds a fixed-size borderless window whose text labels act as buttons, and turns clicks on them
 * into files or a web page opened by the desktop. The constructor fills FLabels and FClicks in
 * step from one table; eventFilter finds the clicked label's index in the first and calls the
 * method at that index in the second. Installer and manual clicks go through RunInstaller or
 * OpenManual, which first check that there is a file, and the download page goes straight to Open.
 * Failures end in a message box and leave the menu running.
 */
#include "setup/setup_menu.h"

#include "setup/installer_choice.h"

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <functional>

// Replaceable at run time because every opening passes through it; an empty function makes Open
// report a failure instead of calling it.
std::function<bool(const QUrl&)> TfrmSetup::Opener = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

namespace {

const QString kCaption = QStringLiteral("Lucetra Setup");

// The reader's installer pages (Korean and English).
const char* const kReaderPageKorean = "https://get.adobe.com/kr/reader/";
const char* const kReaderPageEnglish = "https://get.adobe.com/reader/";

// The menu picture, drawn: a white card with a band of the suite's colours on the left.
QPixmap MenuPicture() {
    QPixmap pm(627, 346);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 320, 346);
    band.setColorAt(0, QColor(0x2f, 0x6b, 0x3a));
    band.setColorAt(1, QColor(0x1f, 0x4f, 0x7a));
    p.fillRect(QRect(0, 0, 320, 346), band);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stroke(QPointF(40, 220));
    stroke.cubicTo(90, 120, 140, 120, 160, 190);
    stroke.cubicTo(180, 250, 240, 240, 280, 110);
    p.drawPath(stroke);
    p.setFont(QFont(QStringLiteral("Tahoma"), 28, QFont::Bold));
    p.drawText(QRect(30, 260, 280, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantorix"));
    return pm;
}

} // namespace

TfrmSetup::TfrmSetup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(627, 346);
    setFont(QFont(QStringLiteral("Tahoma")));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setPixmap(MenuPicture());
    picture->setGeometry(0, 0, 627, 346);
    // The picture covers the whole window; presses on it go to the window itself, whose
    // mousePressEvent starts the drag.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each row's left and width add up to 586, for example 416 + 170 and 542 + 44, which gives the
    // common right edge.
    const struct {
        QLabel** label;
        int left, top, width;
        const char* caption;
        void (TfrmSetup::*click)();
    } labels[] = {
        {&Label1, 416, 52, 170, "Install Lucetra 2", &TfrmSetup::Label1Click},
        {&Label2, 460, 86, 126, "Install Scribora 4", &TfrmSetup::Label2Click},
        {&Label3, 352, 132, 234, "Read Lucetra 2 Manual", &TfrmSetup::Label3Click},
        {&Label4, 396, 168, 190, "Read Scribora 4 Manual", &TfrmSetup::Label4Click},
        {&Label5, 377, 214, 209, "Install Acrobat Reader", &TfrmSetup::Label5Click},
        {&Label6, 542, 274, 44, "EXIT", &TfrmSetup::Label6Click},
    };
    QFont font(QStringLiteral("Tahoma"));
    // A size in pixels fits boxes given in pixels; a point size would change with the screen's
    // resolution.
    font.setPixelSize(21);
    int n = 0;
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromLatin1(l.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(++n));
        label->setFont(font);
        // The places were measured for a font this system may not have: a caption wider than
        // its box grows it to the left, so the right edges stay in line (and a taller line
        // grows it downwards).
        QRect box(l.left, l.top, l.width, 25);
        const QFontMetrics metrics(font);
        const int needed = metrics.horizontalAdvance(label->text()) + 2;
        // QRect's right() is left + width - 1, hence the + 1. With a needed width of 200, the box
        // from 416 to 585 gets left 386 and keeps its right edge.
        if (needed > box.width()) box.setLeft(box.right() + 1 - needed);
        if (metrics.height() > box.height()) box.setHeight(metrics.height());
        label->setGeometry(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: gray"));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        *l.label = label;
        // Both lists must grow together, since eventFilter uses one index for both.
        FLabels << label;
        FClicks << l.click;
    }
    TargetFolder = MenuFolder() + QLatin1Char('/') +
                   (QLocale::system().language() == QLocale::Korean ? QStringLiteral("Korean")
                                                                    : QStringLiteral("English"));
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

QString TfrmSetup::MenuFolder() {
    return vx::ProgramFolder();
}

bool TfrmSetup::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    // Events of anything but the menu labels take the default path, so indexOf below never gives
    // -1.
    if (!label || !FLabels.contains(label)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        label->setStyleSheet(QStringLiteral("color: black"));
        break;
    case QEvent::Leave:
        label->setStyleSheet(QStringLiteral("color: gray"));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            (this->*FClicks[FLabels.indexOf(label)])();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// windowHandle() is null until the window has a native counterpart, hence the check. The window
// system does the moving after startSystemMove, so no mouse moves are tracked here.
void TfrmSetup::mousePressEvent(QMouseEvent* event) {
    // The borderless window is dragged by its picture (the labels take their own presses).
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

// What is the subject of the error sentence, so callers pass a phrase such as "The download page".
bool TfrmSetup::Open(const QUrl& Url, const QString& What) {
    if (Opener && Opener(Url)) return true;
    vx::ShowMessageBox(this, kCaption, QStringLiteral("%1 could not be opened.").arg(What),
                       vx::MB_ICONERROR | vx::MB_OK);
    return false;
}

void TfrmSetup::RunInstaller(const QString& Folder) {
    const QString dir = MenuFolder() + QLatin1Char('/') + Folder;
    // The default architecture is that of this computer. A missing folder and a folder without a
    // fitting package both give an empty result and so the same message.
    const QString target = vx::setup::ChooseInstaller(dir);
    if (target.isEmpty()) {
        vx::ShowMessageBox(this, kCaption,
                           QStringLiteral("No installer for this computer was found in the folder \"%1\".")
                               .arg(QDir::toNativeSeparators(dir)),
                           vx::MB_ICONERROR | vx::MB_OK);
        return;
    }
    Open(QUrl::fromLocalFile(target),
         QStringLiteral("The installer \"%1\"").arg(QFileInfo(target).fileName()));
}

void TfrmSetup::OpenManual(const QString& Folder, const QString& File) {
    const QString path = TargetFolder + QLatin1Char('/') + Folder + QLatin1Char('/') + File;
    // Checked first so that a missing file is named with its full path; Open's own message gives
    // only the file name.
    if (!QFileInfo(path).isFile()) {
        vx::ShowMessageBox(
            this, kCaption,
            QStringLiteral("The manual \"%1\" was not found.").arg(QDir::toNativeSeparators(path)),
            vx::MB_ICONERROR | vx::MB_OK);
        return;
    }
    Open(QUrl::fromLocalFile(path), QStringLiteral("The manual \"%1\"").arg(File));
}

void TfrmSetup::Label1Click() {
    RunInstaller(QStringLiteral("Lucetra"));
}

void TfrmSetup::Label2Click() {
    RunInstaller(QStringLiteral("Scribora"));
}

void TfrmSetup::Label3Click() {
    OpenManual(QStringLiteral("Lucetra Manual"), QStringLiteral("Lucetra.pdf"));
}

void TfrmSetup::Label4Click() {
    OpenManual(QStringLiteral("Scribora Manual"), QStringLiteral("Scribora.pdf"));
}

void TfrmSetup::Label5Click() {
    // The page follows the ANSI code page, not the system language that chose TargetFolder, so the
    // two can differ.
    const bool korean = vx::AnsiCodePage() == QLatin1String("CP949");
    Open(QUrl(QString::fromLatin1(korean ? kReaderPageKorean : kReaderPageEnglish)),
         QStringLiteral("The download page"));
}

void TfrmSetup::Label6Click() {
    // Any answer but Yes leaves the window open. Closing the last window ends the event loop in
    // main by Qt's default.
    if (vx::ShowMessageBox(this, kCaption, QStringLiteral("Do you want to exit setup?"),
                           vx::MB_ICONQUESTION | vx::MB_YESNO) == vx::IDYES)
        close();
}
