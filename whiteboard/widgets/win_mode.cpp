// The desktop tool bar: window, styles, bar layouts, buttons, panels, timers and messages.
#include "whiteboard/widgets/win_mode.h"

#include "whiteboard/documents/lang_catalogue.h"
#include "whiteboard/model/image_files.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/model/settings_record.h"
#include "whiteboard/model/system_info.h"
#include "whiteboard/model/value_makers.h"
#include "whiteboard/render/bitmap_region.h"
#include "whiteboard/widgets/capture_rect_form.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/tool_windows.h"

#include "platform/desktop_hook/x11_desktop_hook.h"
#include "platform/msgbox.h"
#include "platform/winmsg/winmsg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QThread>

#include <functional>

namespace {

// Runs a tool bar for the bare desktop: two mirrored bars that peek in at the left and right
// screen edges and slide out on a click, with pop-up panels for colour and pen width. FormSetting
// picks one of two layouts: with Intelligent() the bars carry drawing buttons and the desktop hook
// is started, otherwise they offer just capture and return. Choices of colour, width and eraser go
// to the button faces, to fMachine and, where it matters, to the board through fBoard, which may
// be null. Code that moves or shows bars or panels calls UpdateShape afterwards.
constexpr int kBarWidth = 84, kBarHeight = 1080, kBarPeek = 15;
// The bars peek in from opposite sides, so their buttons stand at different distances from the
// left edge of the picture.
constexpr int kLeftButtonsX = 12, kRightButtonsX = 32;
// Starting tops, 38 apart. The first four stay; PlaceBarButtons later moves the capture, region
// and restore buttons to suit the layout.
constexpr int kTops[7] = {471, 509, 547, 585, 623, 661, 699};

// Palette order top to bottom: the colour table entry of each button.
constexpr int kPaletteTags[16] = {0, 1, 2, 3, 4, 5, 11, 10, 9, 8, 7, 6, 15, 14, 13, 12};

QString Hint(int Key) {
    return LangText("Hint", Key);
}

QSize PrimarySize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen a plain 1024 by 768 keeps the layout sums meaningful.
    return s ? s->size() : QSize(1024, 768);
}

// The tool bar itself lies outside the window manager (it must stay above everything), so a
// desktop's task bar cannot list it. This small managed window, kept minimized, stands in for it
// there: it is what a task bar lists and what its close and activate reach.
class TTaskBarEntry : public QWidget {
  public:
    TTaskBarEntry(std::function<void()> Closed, std::function<void()> Activated)
        : QWidget(nullptr, Qt::Window), fClosed(std::move(Closed)), fActivated(std::move(Activated)) {
        setObjectName(QStringLiteral("frmWinModeTaskBar"));
        setWindowTitle(QStringLiteral("Scribora"));
        setWindowIcon(QGuiApplication::windowIcon());
        // The bar owns this entry through a unique_ptr, so Qt must not delete it on close.
        setAttribute(Qt::WA_DeleteOnClose, false);
        resize(1, 1);
    }

  protected:
    void closeEvent(QCloseEvent* E) override {
        // Only the desktop closes this window (the program hides it): the teacher closed the
        // program from the task bar. The entry stays until the board has taken over.
        E->ignore();
        // Runs once the close event has been dealt with, as the callback goes on to process events
        // and to send the board a close request. With the entry as context, the call is dropped if
        // the entry is destroyed first.
        QTimer::singleShot(0, this, fClosed);
    }
    void changeEvent(QEvent* E) override {
        QWidget::changeEvent(E);
        // Minimizing the entry again also changes its window state; the isMinimized test stops
        // that from calling back in a circle.
        if (E->type() != QEvent::WindowStateChange || isMinimized() || !isVisible()) return;
        // Chosen in the task bar: the bars come to the front, the entry goes back to the bar.
        QTimer::singleShot(0, this, [this] {
            // The entry may have been hidden since the event; showMinimized would bring it back.
            if (isVisible()) showMinimized();
            fActivated();
        });
    }

  private:
    std::function<void()> fClosed, fActivated;
};

} // namespace

// Reads picture and hot spot from a cursor file. When the file cannot be opened, is too short or
// cannot be decoded, a built-in dot is returned instead, so the caller gets a picture either way.
// Hot may be null.
QImage PenCursorPicture(const QString& File, QPoint* Hot) {
    QFile f(File);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        QImage pic;
        // A cursor file: 6-byte header, then 16-byte entries whose hot spot stands at 4 and 6.
        if (bytes.size() > 22 && pic.loadFromData(bytes, "CUR") && !pic.isNull()) {
            // Numbers in the file are stored low byte first: the bytes 0x10, 0x01 make 16 + 256 =
            // 272. The cast to uint8_t keeps bytes from 0x80 up from turning negative where char
            // is signed.
            auto word = [&](int at) { return int(uint8_t(bytes[at])) | (int(uint8_t(bytes[at + 1])) << 8); };
            // The first entry starts at 6, so its hot spot is at 6 + 4 and 6 + 6. The size test
            // above guarantees that these bytes exist.
            if (Hot) *Hot = QPoint(word(10), word(12));
            return pic;
        }
    }
    // Built in: a dark pen dot with a light ring, the hot spot in the middle.
    QImage pic(32, 32, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    QPainter g(&pic);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::white, 1.5));
    g.setBrush(QColor(20, 20, 20));
    g.drawEllipse(QPointF(16, 16), 3.5, 3.5);
    if (Hot) *Hot = QPoint(16, 16);
    return pic;
}

TfrmWinMode::TfrmWinMode(TDesktopBarLink* Board, QWidget* Parent)
    : QWidget(Parent, kFloatingToolWindowFlags), fBoard(Board) {
    setObjectName(QStringLiteral("frmWinMode"));
    setWindowTitle(QStringLiteral("Scribora"));
    // Closing just hides the window, so it can be shown again later; its owner decides when it is
    // deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    tmrMouseWait.setObjectName(QStringLiteral("tmrMouseWait"));
    tmrCheckDblclick.setObjectName(QStringLiteral("tmrCheckDblclick"));
    tmrSelCapture.setObjectName(QStringLiteral("tmrSelCapture"));
    tmrTopMost.setObjectName(QStringLiteral("tmrTopMost"));
    // The timers are members and children at once. Members are destroyed before the QWidget base
    // deletes its children, and each leaves its parent then, so none is deleted twice.
    for (QTimer* t : {&tmrMouseWait, &tmrCheckDblclick, &tmrSelCapture, &tmrTopMost})
        t->setParent(this);
    for (QTimer* t : {&tmrMouseWait, &tmrCheckDblclick, &tmrSelCapture})
        t->setInterval(100);
    tmrTopMost.setInterval(1000);
    // A single shot gives one ApplyShape per start, and starting it again while it waits merely
    // restarts the wait, so a burst of changes can end in one new shape.
    fShapeTimer.setSingleShot(true);
    fShapeTimer.setInterval(16);
    connect(&fShapeTimer, &QTimer::timeout, this, &TfrmWinMode::ApplyShape);
    connect(&tmrMouseWait, &QTimer::timeout, this, [this] { fMachine.MouseWaitElapsed(); });
    connect(&tmrCheckDblclick, &QTimer::timeout, this, [this] { fMachine.CheckDblClickElapsed(); });
    connect(&tmrSelCapture, &QTimer::timeout, this, [this] {
        // The timer repeats, and CaptureRegion runs a dialog with its own event loop. Left
        // running, it would fire again after 100 ms and open a second capture inside the first.
        tmrSelCapture.stop();
        CaptureRegion();
    });
    connect(&tmrTopMost, &QTimer::timeout, this, &TfrmWinMode::KeepOnTop);
    CreateControls();

    // The window's handle in the message layer: the pointer program learns it with 2025, and a
    // close request from outside arrives as WM_CLOSE.
    if (auto* host = vx::msg::MessageHost::Instance()) {
        // The handler keeps a pointer to this window, so the destructor has to unregister it.
        // Without a message host no handle is registered here.
        fHandle = host->RegisterWindow(QStringLiteral("TfrmWinMode"), QStringLiteral("Scribora"), false,
                                       [this](const vx::msg::Message& m) -> vx::msg::LRESULT {
                                           if (m.message == vx::msg::WM_CLOSE) HandleCloseMessage();
                                           return 0;
                                       });
    }
}

TfrmWinMode::~TfrmWinMode() {
    if (fTaskBarEntry) fTaskBarEntry->hide();
    KillHook();
    if (auto* host = vx::msg::MessageHost::Instance(); host && fHandle) host->UnregisterWindow(fHandle);
}

TPngImageButton* TfrmWinMode::MakeButton(QWidget* Parent, const char* Name, int X, int Y) {
    auto* b = new TPngImageButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(X, Y, 40, 36);
    return b;
}

// Takes the faces as normal, over, down, while SetButtonImages wants normal, down, disabled, over;
// mind the order when changing a call. The empty disabled name leaves that face as it is.
void TfrmWinMode::LoadFaces(TPngImageButton* B, const QString& Normal, const QString& Over,
                            const QString& Down) {
    SetButtonImages(B, Normal, Down, QString(), Over);
    B->update();
}

// Called once, by the constructor. The panels are created after the bars, so they start above them
// in the stacking order. Faces that never change are loaded here; those for colour, width and
// eraser come from SetPenColor, SetPenWidth and ShowEraserFace.
void TfrmWinMode::CreateControls() {
    auto bar = [this](const char* Name, const char* Picture, QLabel*& Image) {
        auto* p = new QWidget(this);
        p->setObjectName(QLatin1String(Name));
        p->setGeometry(0, 0, kBarWidth, kBarHeight);
        Image = new QLabel(p);
        Image->setObjectName(QLatin1String(Picture));
        Image->setGeometry(0, 0, kBarWidth, kBarHeight);
        Image->setScaledContents(true);
        // The bar pictures have no click signal of their own; eventFilter turns a left press on
        // them into SlideOut.
        Image->installEventFilter(this);
        return p;
    };
    pnlToolL = bar("pnlToolL", "Image1", Image1);
    pnlToolR = bar("pnlToolR", "Image2", Image2);
    // Holds the addresses of the member pointers, so that one loop can create the buttons and fill
    // in the members.
    TPngImageButton** left[7] = {&btnColorL,   &btnPenWidthL,   &btnEraserL, &btnEraseAllL,
                                 &btnCaptureL, &btnSelCaptureL, &btnRestoreL};
    TPngImageButton** right[7] = {&btnColorR,   &btnPenWidthR,   &btnEraserR, &btnEraseAllR,
                                  &btnCaptureR, &btnSelCaptureR, &btnRestoreR};
    const char* names[7] = {"btnColor",   "btnPenWidth",   "btnEraser", "btnEraseAll",
                            "btnCapture", "btnSelCapture", "btnRestore"};
    for (int i = 0; i < 7; ++i) {
        *left[i] = MakeButton(pnlToolL, (QByteArray(names[i]) + "L").constData(), kLeftButtonsX, kTops[i]);
        *right[i] = MakeButton(pnlToolR, (QByteArray(names[i]) + "R").constData(), kRightButtonsX, kTops[i]);
    }
    connect(btnColorL, &TPngImageButton::OnClick, this, [this] { ShowColorPanel(false); });
    connect(btnColorR, &TPngImageButton::OnClick, this, [this] { ShowColorPanel(true); });
    connect(btnPenWidthL, &TPngImageButton::OnClick, this, [this] { ShowWidthPanel(false); });
    connect(btnPenWidthR, &TPngImageButton::OnClick, this, [this] { ShowWidthPanel(true); });
    for (TPngImageButton* b : {btnEraserL, btnEraserR})
        connect(b, &TPngImageButton::OnClick, this, &TfrmWinMode::EraserClick);
    for (TPngImageButton* b : {btnEraseAllL, btnEraseAllR})
        connect(b, &TPngImageButton::OnClick, this, &TfrmWinMode::EraseAllClick);
    for (TPngImageButton* b : {btnCaptureL, btnCaptureR})
        connect(b, &TPngImageButton::OnClick, this, &TfrmWinMode::CaptureClick);
    for (TPngImageButton* b : {btnSelCaptureL, btnSelCaptureR})
        connect(b, &TPngImageButton::OnClick, this, &TfrmWinMode::SelCaptureClick);
    for (TPngImageButton* b : {btnRestoreL, btnRestoreR})
        connect(b, &TPngImageButton::OnClick, this, &TfrmWinMode::RestoreClick);
    for (auto* pair : {&btnCaptureL, &btnCaptureR})
        LoadFaces(*pair, QStringLiteral("capture"), QStringLiteral("capture_over"),
                  QStringLiteral("capture_Down"));
    for (auto* pair : {&btnSelCaptureL, &btnSelCaptureR})
        LoadFaces(*pair, QStringLiteral("regioncapture"), QStringLiteral("regioncapture_over"),
                  QStringLiteral("regioncapture_Down"));
    for (auto* pair : {&btnRestoreL, &btnRestoreR})
        LoadFaces(*pair, QStringLiteral("BlackBoard"), QStringLiteral("BlackBoard_over"),
                  QStringLiteral("BlackBoard_Down"));
    for (auto* pair : {&btnEraseAllL, &btnEraseAllR})
        LoadFaces(*pair, QStringLiteral("eraserall"), QStringLiteral("eraserall_over"),
                  QStringLiteral("eraserall_Down"));

    pnlColor = new QWidget(this);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setGeometry(0, 0, 40, 576);
    // A child widget does not paint a background by itself; without this the panel colour set
    // below would not show.
    pnlColor->setAutoFillBackground(true);
    QPalette pal = pnlColor->palette();
    pal.setColor(QPalette::Window, QColor(255, 128, 64));
    pnlColor->setPalette(pal);
    // Sixteen buttons of 36 fill the panel's height of 576. Row 6, for example, has tag 11, the
    // name PngImageButton12 and the top 216.
    for (int i = 0; i < 16; ++i) {
        const int tag = kPaletteTags[i];
        auto* b =
            MakeButton(pnlColor, ("PngImageButton" + QByteArray::number(tag + 1)).constData(), 0, 36 * i);
        PaletteButtons[size_t(i)] = b;
        // The tag is read at the click and not captured now, because AlignBtnsForInteligent
        // assigns it later.
        connect(b, &TPngImageButton::OnClick, this, [this, b] { PaletteChosen(b->Tag); });
    }
    pnlColor->hide();

    pnlPenWidth = new QWidget(this);
    pnlPenWidth->setObjectName(QStringLiteral("pnlPenWidth"));
    pnlPenWidth->setGeometry(0, 0, 40, 169);
    pnlPenWidth->setAutoFillBackground(true);
    img1 = new QLabel(pnlPenWidth);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(0, 0, 40, 169);
    img1->setScaledContents(true);
    trPenWidth = new QSlider(Qt::Vertical, pnlPenWidth);
    trPenWidth->setObjectName(QStringLiteral("trPenWidth"));
    trPenWidth->setRange(1, 10);
    trPenWidth->setValue(1);
    // The track runs top to bottom: its top is the widest pen.
    trPenWidth->setInvertedAppearance(true);
    // Connected after the range and first value are set, so building the slider does not count as
    // choosing a width, which would tell the board and leave eraser mode.
    connect(trPenWidth, &QSlider::valueChanged, this, &TfrmWinMode::PenWidthChanged);
    pnlPenWidth->hide();

    pnlEraser = new QWidget(this);
    pnlEraser->setObjectName(QStringLiteral("pnlEraser"));
    pnlEraser->setGeometry(0, 0, 40, 36);
    imgEraser = new QLabel(pnlEraser);
    imgEraser->setObjectName(QStringLiteral("imgEraser"));
    imgEraser->setGeometry(0, 0, 40, 36);
    const QImage eraser = FindPngResource(QStringLiteral("winmode_eraser"));
    if (!eraser.isNull()) {
        imgEraser->setPixmap(QPixmap::fromImage(eraser));
        // The mask cuts the panel to the outline of the eraser picture. Without the picture it
        // stays a plain rectangle.
        pnlEraser->setMask(BitmapToRegion(eraser));
    }
    imgEraser->installEventFilter(this);
    pnlEraser->hide();
}

// The width that the right bar is placed by. It spans all screens only if the setting asks for it
// and more than one screen is present; without any screen the window's own width serves.
int TfrmWinMode::DesktopWidth() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return width();
    if (ConfigInfo.UseDual && QGuiApplication::screens().size() > 1) return s->virtualGeometry().width();
    return s->size().width();
}

// Sets the window up for the current mode: hints, hook and pen, button places, bar pictures and
// shapes. The mode decides both the layout and the set of bar pictures, so it has to run again
// after the mode changes.
void TfrmWinMode::FormSetting() {
    const std::pair<TPngImageButton*, int> hints[] = {
        {btnCaptureL, 902}, {btnCaptureR, 902}, {btnSelCaptureL, 954}, {btnSelCaptureR, 954},
        {btnRestoreL, 958}, {btnRestoreR, 958}, {btnEraseAllL, 931},   {btnEraseAllR, 931},
        {btnEraserL, 962},  {btnEraserR, 962},  {btnPenWidthL, 921},   {btnPenWidthR, 921},
        {btnColorL, 963},   {btnColorR, 963}};
    // The hints go in before the layout is chosen, because AlignBtnsForInteligent may replace
    // those of the drawing buttons with the reason why drawing is not possible.
    for (const auto& [b, key] : hints)
        b->setToolTip(Hint(key));
    if (Intelligent()) {
        RunHook();
        SetPenCursors();
        SetPenColor(fBoard ? fBoard->BoardPenColor() : FPenColor);
        SetPenWidth(CurrPenWidth);
        AlignBtnsForInteligent();
        ShowEraserFace(EraserMode);
        if (const uintptr_t pointer = FindLucetra2Window())
            vx::msg::SendMessage(vx::msg::HWND(pointer), vx::msg::WM_INTELLIGENT_STYLE, fHandle, 1, 1000);
    } else {
        AlignBtnsForWinMode();
    }
    const bool b = Intelligent();
    const QImage left =
        FindPngResource(b ? QStringLiteral("winmodetoolbarL_B") : QStringLiteral("winmodetoolbarL_s"));
    const QImage right =
        FindPngResource(b ? QStringLiteral("winmodetoolbarR_B") : QStringLiteral("winmodetoolbarR_s"));
    Image1->setPixmap(QPixmap::fromImage(left));
    Image2->setPixmap(QPixmap::fromImage(right));
    // When the picture is missing the whole rectangle of the bar counts as its shape, so it can
    // still be clicked.
    fBarShapeL = left.isNull() ? QRegion(0, 0, kBarWidth, kBarHeight) : BitmapToRegion(left);
    fBarShapeR = right.isNull() ? QRegion(0, 0, kBarWidth, kBarHeight) : BitmapToRegion(right);
    pnlToolL->setMask(fBarShapeL);
    pnlToolR->setMask(fBarShapeR);
    // Kept at 1 or more, as the value is stored unsigned and a negative one would become huge.
    fMachine.DoubleClickTime =
        uint32_t(std::max(1, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    fMachine.dFirstTime = 0;
    fMachine.dSecondTime = 0;
    UpdateShape();
}

// Puts both bars in the resting position, centred vertically with 15 pixels showing. The left one
// stands at -84 + 15 = -69, the right one at 1905 on a desktop 1920 wide. On a screen 768 high the
// top is (768 - 1080) / 2 = -156, so the ends of the bars are cut off and the middle with the
// buttons stays in view.
void TfrmWinMode::PlaceBars() {
    const int top = (PrimarySize().height() - kBarHeight) / 2;
    pnlToolL->setGeometry(-kBarWidth + kBarPeek, top, kBarWidth, kBarHeight);
    pnlToolR->setGeometry(DesktopWidth() - kBarPeek, top, kBarWidth, kBarHeight);
}

void TfrmWinMode::PlaceBarButtons(int CaptureTop, int RegionTop, int RestoreTop, bool DrawingButtons) {
    for (TPngImageButton* b : {btnColorL, btnPenWidthL, btnEraserL, btnEraseAllL, btnColorR, btnPenWidthR,
                               btnEraserR, btnEraseAllR})
        b->setVisible(DrawingButtons);
    btnCaptureL->move(kLeftButtonsX, CaptureTop);
    btnCaptureR->move(kRightButtonsX, CaptureTop);
    btnSelCaptureL->move(kLeftButtonsX, RegionTop);
    btnSelCaptureR->move(kRightButtonsX, RegionTop);
    btnRestoreL->move(kLeftButtonsX, RestoreTop);
    btnRestoreR->move(kRightButtonsX, RestoreTop);
}

void TfrmWinMode::AlignBtnsForWinMode() {
    PlaceBars();
    PlaceBarButtons(545, 583, 622, false);
    UpdateShape();
}

void TfrmWinMode::AlignBtnsForInteligent() {
    // A fresh pen and a canvas of the window's size for what is drawn.
    fCanvasPainter.reset();
    // The old painter is gone by now; replacing an image while a painter still works on it is not
    // allowed. The canvas takes the window's size at this moment, so the window must have its
    // final size first. The minimum of 1 by 1 avoids a null image, which cannot be painted on.
    fCanvas = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    fCanvas.fill(Qt::transparent);
    fCanvasPainter = std::make_unique<QPainter>(&fCanvas);
    fCanvasPainter->setRenderHint(QPainter::Antialiasing, true);
    fPen.AppHandle = this;
    // This points at the member itself, so it stays valid when fCanvas is given a new image.
    fPen.Canvas = &fCanvas;
    trPenWidth->setGeometry(6, 4, 29, 162);
    for (int i = 0; i < 16; ++i) {
        TPngImageButton* b = PaletteButtons[size_t(i)];
        const int tag = kPaletteTags[i];
        const QString face = QLatin1String(PenColorFaceNames[size_t(tag)]);
        SetButtonImages(b, face, face + QStringLiteral("_down"), QString(), face + QStringLiteral("_over"));
        b->setToolTip(ColorHints[size_t(tag)]);
        // PaletteChosen works from this tag, an index into the colour table, not from the button's
        // place in the panel.
        b->Tag = tag;
    }
    PlaceBars();
    PlaceBarButtons(623, 661, 700, true);
    // Without the desktop hook nothing can be drawn: the drawing buttons say why.
    for (TPngImageButton* b : {btnColorL, btnPenWidthL, btnEraserL, btnEraseAllL, btnColorR, btnPenWidthR,
                               btnEraserR, btnEraseAllR}) {
        b->SetEnabled(fNoDrawing.isEmpty());
        if (!fNoDrawing.isEmpty()) b->setToolTip(fNoDrawing);
    }
    fMachine.NoteSize = size();
    UpdateShape();
}

// Updates the field, the state machine and the faces of both colour buttons. The board is not told
// here; PaletteChosen does that, so a colour that comes from the board is not sent back to it.
void TfrmWinMode::SetPenColor(uint32_t Value) {
    FPenColor = Value;
    fMachine.PenColor = Value;
    for (int i = 0; i < 16; ++i) {
        // Only the low 24 bits are compared, so a different top byte does not matter. A colour
        // outside the table is still used, but the buttons keep their former face.
        if ((PenColorTable[size_t(i)] & 0xFFFFFF) != (Value & 0xFFFFFF)) continue;
        const QString face = QLatin1String(PenColorFaceNames[size_t(i)]);
        for (TPngImageButton* b : {btnColorL, btnColorR})
            LoadFaces(b, face, face + QStringLiteral("_over"), face + QStringLiteral("_down"));
        break;
    }
}

void TfrmWinMode::SetPenWidth(int Value) {
    FPenWidth = Value;
    fMachine.PenWidth = Value;
    // The value has been stored already; outside 1 to 10 just the change of face is skipped, as
    // the faces are named p1 to p10.
    if (Value < 1 || Value > 10) return;
    const QString face = QStringLiteral("p%1").arg(Value);
    for (TPngImageButton* b : {btnPenWidthL, btnPenWidthR})
        LoadFaces(b, face, face + QStringLiteral("_over"), face + QStringLiteral("_down"));
}

// The button shows what the next click leads to: the pen while erasing, the eraser while drawing.
// This passes the mode to fMachine but leaves EraserMode alone, so callers set that themselves.
void TfrmWinMode::ShowEraserFace(bool On) {
    fMachine.EraserMode = On;
    for (TPngImageButton* b : {btnEraserL, btnEraserR}) {
        if (On)
            LoadFaces(b, QStringLiteral("FREEPen"), QStringLiteral("FreePen_Over"),
                      QStringLiteral("FREEPen_Down"));
        else
            LoadFaces(b, QStringLiteral("ERASER30"), QStringLiteral("ERASER30_Over"),
                      QStringLiteral("ERASER30_Down"));
        b->Tag = On ? 1 : 0;
        // While drawing is not possible, the hint with the reason must not be overwritten.
        if (fNoDrawing.isEmpty()) b->setToolTip(Hint(On ? 923 : 962));
    }
}

void TfrmWinMode::RetractBarsAndPanels() {
    // Worked out before anything moves, so that UpdateShape can be skipped if all was at rest.
    // isHidden is used because isVisible is also false for a panel that is merely inside a hidden
    // window.
    const bool changed = !pnlColor->isHidden() || !pnlPenWidth->isHidden() ||
                         pnlToolL->x() != -kBarWidth + kBarPeek || pnlToolR->x() != DesktopWidth() - kBarPeek;
    pnlColor->hide();
    pnlPenWidth->hide();
    pnlToolL->move(-kBarWidth + kBarPeek, pnlToolL->y());
    pnlToolR->move(DesktopWidth() - kBarPeek, pnlToolR->y());
    if (changed) UpdateShape();
}

// Brings one bar out fully and sends the other back, so at most one is open. On a desktop 1920
// wide the right bar moves to 1836, the left one to 0.
void TfrmWinMode::SlideOut(bool Right) {
    pnlColor->hide();
    pnlPenWidth->hide();
    QWidget* bar = Right ? pnlToolR : pnlToolL;
    QWidget* other = Right ? pnlToolL : pnlToolR;
    other->move(Right ? -kBarWidth + kBarPeek : DesktopWidth() - kBarPeek, other->y());
    // The bar jumps out at once: a slide of its own would hold the window thread for a third
    // of a second while the pen is in use.
    bar->move(Right ? DesktopWidth() - kBarWidth : 0, bar->y());
    UpdateShape();
}

void TfrmWinMode::ShowColorPanel(bool Right) {
    // Opens beside the bar that was clicked. For the left side this counts on the bar being fully
    // out, with its x at 0.
    pnlColor->move(Right ? pnlToolR->x() - pnlColor->width() : pnlToolL->width(),
                   (PrimarySize().height() - pnlColor->height()) / 2);
    pnlPenWidth->hide();
    pnlColor->show();
    pnlColor->raise();
    UpdateShape();
}

void TfrmWinMode::ShowWidthPanel(bool Right) {
    if (Right)
        pnlPenWidth->move(pnlToolR->x() - pnlPenWidth->width(), pnlToolR->y() + btnPenWidthR->y());
    else
        pnlPenWidth->move(pnlToolL->width(), pnlToolL->y() + btnPenWidthL->y());
    pnlColor->hide();
    pnlPenWidth->show();
    pnlPenWidth->raise();
    // Setting the slider would otherwise run PenWidthChanged, so merely opening the panel would
    // tell the board and switch the eraser off.
    const QSignalBlocker quiet(trPenWidth);
    // The slider runs opposite to the width: width 3 is shown as 10 - 3 + 1 = 8. PenWidthChanged
    // uses the same sum to get back from 8 to 3.
    trPenWidth->setValue(trPenWidth->maximum() - FPenWidth + 1);
    UpdateShape();
}

// Choosing a colour means drawing again, so besides passing the colour on it closes the panel and
// leaves eraser mode. A tag outside the table is ignored.
void TfrmWinMode::PaletteChosen(int Tag) {
    if (Tag < 0 || Tag >= 16) return;
    const uint32_t colour = PenColorTable[size_t(Tag)];
    SetPenColor(colour);
    pnlColor->hide();
    if (fBoard) fBoard->SetBoardPenColor(colour);
    EraserMode = false;
    ShowEraserFace(false);
    UpdateShape();
}

void TfrmWinMode::PenWidthChanged(int Value) {
    const int w = trPenWidth->maximum() - Value + 1;
    SetPenWidth(w);
    // Set before the board is called, because the call carries no width.
    CurrPenWidth = w;
    if (fBoard) fBoard->BoardPenWidthChanged();
    EraserMode = false;
    ShowEraserFace(false);
}

void TfrmWinMode::EraserClick() {
    EraserMode = !EraserMode;
    ShowEraserFace(EraserMode);
}

void TfrmWinMode::EraseAllClick() {
    if (ConfigInfo.ConfirmAllEraser && fBoard) {
        // The pen rests while the question is open, or the window that catches the pointer
        // would keep the clicks from the question.
        const bool hooked = HookRunning();
        if (hooked) KillHook();
        // Keeps changeEvent from raising the bar over the question when the activation moves to
        // it.
        bShowMessageBox = true;
        const int answer = fBoard->BoardMessage(LangText("Messages", 121), vx::MB_ICONQUESTION, vx::MB_YESNO);
        bShowMessageBox = false;
        // Comes before the answer is looked at, so the pen is back after a refusal too, but it is
        // not started if it was off before.
        if (hooked) RunHook();
        KeepOnTop();
        if (answer != vx::IDYES) return;
    }
    ClearStrokes();
    EraserMode = false;
    ShowEraserFace(false);
    // The strokes are marked as deleted and stay in the list, so its count does not change.
    for (int i = 0; i < fDrawing.Details.Count(); ++i)
        fDrawing.Details[i]->Deleted = true;
}

void TfrmWinMode::CaptureClick() {
    if (fBoard) fBoard->CaptureDesktop(Intelligent(), fDrawing);
}

void TfrmWinMode::RestoreClick() {
    try {
        if (fBoard) fBoard->BackToBoard();
    } catch (...) {
        // Back to the board whatever failed on the way.
    }
}

// Leaves the desktop first and lets the waiting events run, so the board has taken over before it
// is asked to close.
void TfrmWinMode::HandleCloseMessage() {
    RestoreClick();
    QCoreApplication::processEvents();
    if (fBoard && fBoard->BoardHandle())
        vx::msg::SendMessage(vx::msg::HWND(fBoard->BoardHandle()), vx::msg::WM_CLOSE_REQUEST, 0, 0, 1000);
}

void TfrmWinMode::showEvent(QShowEvent* E) {
    QWidget::showEvent(E);
    if (!fTaskBarEntry)
        fTaskBarEntry = std::make_unique<TTaskBarEntry>([this] { HandleCloseMessage(); },
                                                        [this] {
                                                            show();
                                                            KeepOnTop();
                                                        });
    // The entry is created at the first show and reused. It has to be shown again after closeEvent
    // has hidden it, but it stays visible while CaptureRegion hides the bar for a moment.
    if (!fTaskBarEntry->isVisible()) fTaskBarEntry->showMinimized();
}

// The repeated raising once a second is for the plain mode; with Intelligent() the timer is not
// started.
void TfrmWinMode::StartKeepOnTop() {
    if (!Intelligent()) tmrTopMost.start();
}

void TfrmWinMode::closeEvent(QCloseEvent* E) {
    if (fTaskBarEntry) fTaskBarEntry->hide();
    if (Intelligent()) {
        if (const uintptr_t pointer = FindLucetra2Window())
            vx::msg::SendMessage(vx::msg::HWND(pointer), vx::msg::WM_INTELLIGENT_STYLE, fHandle, 1, 1000);
        KillHook();
        RestoreCursors();
    }
    tmrTopMost.stop();
    // Frees the last captured picture, as the window object outlives the close.
    SelCaptureBmp = QImage();
    QWidget::closeEvent(E);
}

void TfrmWinMode::changeEvent(QEvent* E) {
    QWidget::changeEvent(E);
    if (E->type() != QEvent::ActivationChange) return;
    // In plain mode a click elsewhere puts the bars away. In the drawing mode they stay out.
    if (!isActiveWindow() && !Intelligent()) RetractBarsAndPanels();
    if (!bShowMessageBox && isVisible()) KeepOnTop();
}

void TfrmWinMode::KeepOnTop() {
    raise();
    if (fHook) fHook->Restack();
}

bool TfrmWinMode::eventFilter(QObject* O, QEvent* E) {
    // The event type is tested first, which makes the cast to a mouse event valid. Events are
    // watched and then passed on, not swallowed.
    if (E->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(E)->button() == Qt::LeftButton) {
        if (O == Image1) SlideOut(false);
        if (O == Image2) SlideOut(true);
    }
    if (O == imgEraser && E->type() == QEvent::MouseButtonRelease) {
        pnlEraser->hide();
        UpdateShape();
    }
    return QWidget::eventFilter(O, E);
}

// ---- Region capture -----------------------------------------------------------------------------

void TfrmWinMode::SelCaptureClick() {
    // The hook must let go of the pointer before an area can be picked. The last branch of
    // WMRegionCaptured starts it again.
    if (Intelligent()) {
        KillHook();
        RestoreCursors();
    }
    RetractBarsAndPanels();
    CaptureRegion();
}

void TfrmWinMode::CaptureRegion() {
    // Otherwise KeepOnTop would go on raising windows during the selection.
    tmrTopMost.stop();
    hide();
    // Hiding takes effect only when the window system has handled it. Running the events, waiting
    // 100 ms and running them again gives the desktop time to repaint, so the bar does not end up
    // in the picture.
    QCoreApplication::processEvents();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    {
        const bool dual = ConfigInfo.UseDual && QGuiApplication::screens().size() > 1;
        TCaptureRectForm form(dual);
        if (form.exec() == QDialog::Accepted) {
            SelCaptureBmp = form.RectBitmap.convertToFormat(QImage::Format_ARGB32);
            // Queued, so the question appears after this method has returned, with the selection
            // form gone and the bar shown again.
            QMetaObject::invokeMethod(this, &TfrmWinMode::WMRegionCaptured, Qt::QueuedConnection);
        }
    }
    show();
    StartKeepOnTop();
}

void TfrmWinMode::SaveRegionCapture() {
    if (SelCaptureBmp.isNull() || SelCaptureBmp.width() == 0 || SelCaptureBmp.height() == 0 || !fBoard)
        return;
    if (TempFolder.isEmpty()) return;
    // The folder is joined to the name without a separator, so TempFolder is expected to end with
    // one.
    const QString file = TempFolder + TimeStampText(QDateTime::currentDateTime()) + QStringLiteral(".jpg");
    // If the file cannot be written, nothing is inserted into the board.
    if (!SaveBitmapAsJpeg(SelCaptureBmp, file)) return;
    fBoard->InsertCapturedPicture(file);
    // The note keeps its own copy of the picture; the file in the private folder is spent.
    QFile::remove(file);
}

void TfrmWinMode::WMRegionCaptured() {
    if (SelCaptureBmp.isNull() && !fBoard) return;
    // Yes keeps the picture and starts another capture, No keeps it and returns to the board, and
    // Cancel drops it and stays on the desktop. Without a board the answer counts as Cancel.
    const int answer =
        fBoard ? fBoard->BoardMessage(LangText("Messages", 135), vx::MB_ICONQUESTION, vx::MB_YESNOCANCEL)
               : vx::IDCANCEL;
    if (answer == vx::IDYES) {
        SaveRegionCapture();
        // The next capture starts from the timer, 100 ms later, and not from inside this call, so
        // repeated captures do not nest.
        tmrSelCapture.start();
    } else if (answer == vx::IDNO) {
        SaveRegionCapture();
        if (fBoard) fBoard->BackToBoard();
        close();
    } else {
        const bool dual = ConfigInfo.UseDual && QGuiApplication::screens().size() > 1;
        const QScreen* s = QGuiApplication::primaryScreen();
        // Covers the desktop again: all screens together when two are in use, otherwise the
        // primary one from its top left corner.
        if (s) setGeometry(dual ? s->virtualGeometry() : QRect(QPoint(0, 0), s->size()));
        show();
        KeepOnTop();
        if (Intelligent()) {
            // SelCaptureClick took the hook and the pen cursors away; here they return, and
            // drawing goes on with the pen, not the eraser.
            RunHook();
            SetPenCursors();
        }
        EraserMode = false;
        ShowEraserFace(false);
    }
    unsetCursor();
}
