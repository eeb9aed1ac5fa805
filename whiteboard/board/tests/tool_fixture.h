// A board window with its tools started as at the first showing, tagged button faces that tell
// which named picture a button shows, stand-in floating palettes with the buttons the tool state
// presses, and a message box answerer that records what was asked.
#pragma once

#include "whiteboard/board/canvas.h"
#include "whiteboard/documents/language.h"
#include "whiteboard/model/note_list.h"
#include "whiteboard/model/resources.h"
#include "whiteboard/widgets/pngimagebutton.h"
#include "whiteboard/widgets/popout_menu.h"

#include "platform/msgbox.h"
#include "platform/testing/qt_app.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tooltest {

// The colour a tagged face of Name is filled with (tells pictures apart after QPixmap round trips).
inline QRgb TagColour(const QString& Name) {
    // The low three bytes of the hash become red, green and blue, so a hash ending in 0x332211
    // gives red 0x11, green 0x22 and blue 0x33. Lower-casing first means "Undo" and "undo" share a
    // colour.
    const uint h = qHash(Name.toLower());
    return qRgb(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
}

// Registers a 40 x 36 picture for every state of every family, carrying its own name.
inline void RegisterTaggedFaces() {
    // The pictures are the same for all tests, so they are registered once per process and later
    // SetUp calls return here.
    static bool done = false;
    if (done) return;
    done = true;
    QStringList families = {"AddNote",
                            "BlackBoard",
                            "MusicNote",
                            "EnglishNote",
                            "ManuScript",
                            "GraphNote",
                            "Office",
                            "Clipart",
                            "LoadImage",
                            "FREEPEN",
                            "BRUSHPEN",
                            "LINE",
                            "RECTANGLE",
                            "FillRectangle",
                            "ELLIPSE",
                            "FillEllipse",
                            "BARROW",
                            "EARROW",
                            "SMARTFIGURE",
                            "ERASERALL",
                            "ERASER_SELECT",
                            "ERASERAREA",
                            "ERASER10",
                            "ERASER20",
                            "ERASER30",
                            "ZoomIn",
                            "ZoomOut",
                            "ZoomRect",
                            "Zoom100",
                            "Zoom200",
                            "Zoom300",
                            "Zoom400",
                            "WinMode",
                            "WINMODEInteligent",
                            "Select",
                            "MoveAll",
                            "TRANS",
                            "prevnote",
                            "nextnote",
                            "notelist",
                            "undo",
                            "redo",
                            "Rec",
                            "stop",
                            "viewvideo",
                            "b",
                            "t",
                            "r",
                            "l",
                            "topbottom_bg"};
    for (int i = 1; i <= 10; ++i)
        families << QString("p%1").arg(i);
    for (const char* c : PenColorFaceNames)
        families << QLatin1String(c);
    for (const char* c : {"f_s_m_pen",
                          "f_s_m_trans_freeline",
                          "f_s_m_brushpen",
                          "f_s_m_line",
                          "f_s_m_trans_line",
                          "f_s_m_rectangle",
                          "f_s_m_trans_rect",
                          "f_s_m_fillrectangle",
                          "f_s_m_trans_fillrect",
                          "f_s_m_ellipse",
                          "f_s_m_trans_circle",
                          "f_s_m_fillellipse",
                          "f_s_m_trans_fillcircle",
                          "f_s_m_barrow",
                          "f_s_m_trans_barrow",
                          "f_s_m_Earrow",
                          "f_s_m_trans_sarrow",
                          "f_s_m_smartfigure",
                          "f_s_m_select_mode",
                          "f_s_m_MoveAll",
                          "f_s_m_eraser_select",
                          "f_s_m_eraserarea",
                          "f_s_m_eraser10",
                          "f_s_m_eraser20",
                          "f_s_m_eraser30",
                          "f_s_m_zoomrect"})
        families << QLatin1String(c);
    for (const QString& f : families)
        for (const char* suffix : {"", "_down", "_over", "_dis", "_disable"}) {
            // The empty suffix yields the plain face, so "undo" is registered as undo, undo_down,
            // undo_over, undo_dis and undo_disable.
            const QString name = f + QLatin1String(suffix);
            QImage img(40, 36, QImage::Format_ARGB32);
            img.fill(TagColour(name));
            // The text is what Face reads back. It is lost when a picture passes through a
            // QPixmap, and then the fill colour from TagColour still identifies it.
            img.setText("face", name.toLower());
            RegisterPngResource(name, img);
        }
}

// The name of the tagged picture a face shows ("" for none).
inline QString Face(const QImage& Img) {
    // The answer is in lower case whatever the case of the registered name, so tests must compare
    // with "addnote", not "AddNote".
    return Img.text("face");
}

// A stand-in floating palette: a top-level window with named picture buttons.
class FakePalette : public QWidget {
  public:
    FakePalette(const QString& FormName, std::initializer_list<const char*> Buttons) {
        setObjectName(FormName);
        for (const char* b : Buttons) {
            // The palette is the Qt parent, so it owns the button and deletes it with itself.
            auto* btn = new TPngImageButton(this);
            btn->setObjectName(QLatin1String(b));
        }
    }
    // Gives null when no button has this name. The search compares object names with their case,
    // so the spelling must match the one given to the constructor.
    TPngImageButton* Btn(const char* Name) const { return findChild<TPngImageButton*>(QLatin1String(Name)); }
};

// Much of the state the tools read is global, so SetUp puts it all back to fixed values before the
// board is built. A test that needs other settings changes them after SetUp.
struct ToolFixture : ::testing::Test {
    void SetUp() override {
        // Qt needs its application object before a widget can be created, so this must stay ahead
        // of the board.
        vx::testing::TestApp();
        RegisterTaggedFaces();
        ConfigInfo = TInfo{};
        ConfigInfo.NoteColor = 16;
        ConfigInfo.ShowCursor = true;
        ConfigInfo.ConfirmAllEraser = true;
        ConfigInfo.ToolPos = fpBottom;
        ConfigInfo.FPenWidth1 = 1;
        ConfigInfo.FPenWidth2 = 3;
        ConfigInfo.FPenWidth3 = 7;
        ConfigInfo.FPenWidth4 = 10;
        ConfigInfo.MultiInputMode = false;
        CurrPenWidth = 1;
        CurrEraserSize = 30;
        CurrMediaPos = 0;
        LanguageID = 1033;
        // The list must be filled before SetCurrNote(1) below. Notes count from 1, so note 1 is
        // entry 0, "w1.bmp".
        NoteList = QStringList{"w1.bmp", "p2.bmp"};
        Asked.clear();
        Answer = vx::IDYES;
        // The answerer captures this fixture, so TearDown has to replace it before the fixture
        // goes away. Answer is read at the moment of each question, which lets a test change it
        // between two questions.
        vx::SetMessageAnswerer([this](const vx::MessageRequest& r) {
            Asked << r.text;
            return Answer;
        });
        board = std::make_unique<TfrmCanvas>();
        board->SetDisplaySize({1024, 768}); // the screen the first showing lays the board out on
        board->setGeometry(0, 0, 1024, 768);
        // The bitmap takes its size from the window, so the geometry must be set first; here it
        // becomes 1024 x 768.
        board->CreateMemBmp();
        // The paint box shows the bitmap pixel for pixel, so both need the same size.
        board->pb->resize(board->MemBMP.size());
        board->SetCurrNote(1);
        board->ApplyToolStart();
    }
    void TearDown() override {
        // The board goes first, while the answerer and the note list are still in place for
        // anything it does on the way out.
        board.reset();
        vx::SetMessageAnswerer({});
        NoteList.clear();
    }

    TEventModel& M() { return board->Events(); }

    static void Mouse(QWidget* W, QEvent::Type Type, Qt::MouseButton Button) {
        // The event is aimed at the middle of the widget, so a widget without a sensible size gets
        // a meaningless position.
        const QPointF p(W->width() / 2.0, W->height() / 2.0);
        // Qt reports the buttons still held after the event, so a release carries none while a
        // press carries its own button.
        QMouseEvent e(Type, p, W->mapToGlobal(p), Button,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button),
                      Qt::NoModifier);
        // sendEvent delivers at once, so the handlers have run when this returns and the event may
        // live on the stack.
        QCoreApplication::sendEvent(W, &e);
    }
    static void Press(QWidget* W, Qt::MouseButton B = Qt::LeftButton) {
        Mouse(W, QEvent::MouseButtonPress, B);
    }
    static void Release(QWidget* W, Qt::MouseButton B = Qt::LeftButton) {
        Mouse(W, QEvent::MouseButtonRelease, B);
    }
    static void Click(QWidget* W) {
        Press(W);
        Release(W);
    }

    // A drawable object of the current note on slot 0 (page coordinates of a 1024 x 768 note).
    TEventMaster* AddObject(TEventKind Kind, QRect R, uint32_t Colour = 0x0000FF) {
        auto em = std::make_unique<TEventMaster>();
        em->Kind = Kind;
        // The current note must be a valid entry of NoteList. DrawObject later draws the object
        // only if this name plus ".bmp" equals that entry.
        em->NoteName = NoteNameOf(NoteList[board->CurrNote() - 1]);
        // The ID is the number of masters already in slot 0: the first object gets 0, the second
        // 1. It stays unique as long as no master is taken out of the list in between.
        em->EventID = uint16_t(M().EMLists[0].Count());
        em->Scale = 1.0f;
        em->StrData = 0xFFFF;
        auto ed = std::make_unique<TEventDetail>();
        ed->EventID = em->EventID;
        // Equal original and present bounds describe an object that has not been moved or resized
        // since it was drawn.
        ed->BoundRF = ed->OriginRF = TMyRect{R.x(), R.y(), uint16_t(R.width()), uint16_t(R.height())};
        ed->osP = ed->msP = TMyPoint{R.left(), R.top()};
        // The end point is x plus width, not QRect::right(), which is one less: a box at 10 with
        // width 100 ends at 110, not 109.
        ed->oeP = ed->meP = TMyPoint{R.x() + R.width(), R.y() + R.height()};
        ed->PenColor = int32_t(Colour);
        ed->PenWidth = 3;
        ed->Transparent = 255;
        // Recording the bitmap's own size makes the scale to the page 1, so the coordinates of R
        // are also bitmap pixels.
        ed->NoteWidth = uint16_t(board->MemBMP.width());
        ed->NoteHeight = uint16_t(board->MemBMP.height());
        // The detail and its master are tied together by the EventID they share, so both must be
        // added.
        M().EDLists[0].Add(std::move(ed));
        // The list owns the master; the returned pointer is valid while the master stays in the
        // list.
        return M().EMLists[0].Add(std::move(em));
    }

    int ZoomMasters() const {
        int n = 0;
        for (const auto& em : board->Events().EMLists[0])
            n += em->Kind == ekZoom;
        return n;
    }

    // The texts asked since SetUp, in the order they came up.
    QStringList Asked;
    int Answer = vx::IDYES;
    std::unique_ptr<TfrmCanvas> board;
};

} // namespace tooltest
