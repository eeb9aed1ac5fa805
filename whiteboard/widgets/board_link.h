// What the board's own windows (pop-out menus, navigator, note list) ask of the board window.
// The board implements it; the windows never include the board's header.
#pragma once

#include "whiteboard/model/settings_record.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QScrollArea;
class QString;
class QWidget;
class TEventModel;

class TBoardLink {
  public:
    virtual ~TBoardLink() = default;

    // The board's state that the windows show.
    virtual TRecState RecState() const = 0;
    virtual TToolPosition ToolPosition() const = 0;
    virtual int32_t CurrNote() const = 0;
    virtual float BGScale() const = 0;
    // The note bitmap, the scroll box that shows it and its scroll position in note pixels.
    virtual const QImage& NoteBitmap() const = 0;
    virtual QScrollArea* NoteScrollArea() const = 0;
    virtual int HScrollPos() const = 0;
    virtual int VScrollPos() const = 0;
    // Paints the visible note again (overlays follow the scroll position).
    virtual void RepaintNoteView() = 0;
    // Scrolls the note view to (H, V) in one step: a lesson being recorded gets one scroll
    // event with both new positions.
    virtual void ScrollNoteTo(int H, int V) = 0;
    // The board window itself, parent of the windows.
    virtual QWidget* BoardWindow() = 0;

    // A pop-out menu's button was chosen: the menu kind and the button's Tag.
    virtual void PopoutMenuChosen(int MenuKind, int Tag) = 0;
    // False for a choice whose feature the board does not have yet (its button is greyed).
    virtual bool PopoutChoiceAvailable(int MenuKind, int Tag) const = 0;

    // The note list window's operations on the document.
    virtual void SetCurrNote(int32_t Value) = 0;
    virtual void LoadCurrNote(int FromImport = 0) = 0;
    virtual void PrepareNew(const QString& FileName = QString()) = 0;
    virtual TEventModel& Events() = 0;
    virtual void EnableSaveItems() = 0;

    // The clip-art browser's operations on the current note: the picture placed at (X, Y)
    // with the picture tool and then selected; the picture as the note's background.
    virtual void PlaceClipArt(const QString& FileName, int X, int Y) = 0;
    virtual void SetClipArtBackground(const QString& FileName) = 0;
    // The clip-art browser was closed (the floating palettes come back as they were).
    virtual void ClipArtBrowserClosed() = 0;
    // The TIFF import window's operations: before the pages (zoom 1.0, the current note into
    // the note cache), the logo on a new note's picture, the note change that names the first
    // new note, and after the pages (FirstNew current when it exists, shown from its cache).
    virtual void BeginPageImport() = 0;
    virtual void DrawNoteLogo(QImage& Bmp) = 0;
    virtual void RecordNoteChange(const QString& NoteFile) = 0;
    virtual void EndPageImport(int FirstNew) = 0;
    // The round floating tool bar's operations: the select, pen, eraser and zoom tools by kind,
    // the page buttons, and the board's own menu items by name (file, tool, position, close).
    virtual void SetSelect(int Kind) = 0;
    virtual void ChangePenKind(int Kind) = 0;
    virtual void ChangeEraser(int Kind) = 0;
    virtual void SetZoom(int Kind) = 0;
    virtual void btnPrevMouseUp() = 0;
    virtual void btnNextMouseUp() = 0;
    virtual void BoardMenuItemClick(const QString& ItemName) = 0;
    virtual bool BoardMenuItemEnabled(const QString& ItemName) const = 0;
    // A floating palette's button was chosen: its action (TPaletteAction) and its Tag.
    virtual void FloatPaletteChosen(int Action, int Tag) = 0;
    // False for a palette choice whose feature the board does not have yet (its button is greyed).
    virtual bool FloatPaletteActionAvailable(int Action, int Tag) const = 0;
    // The height of the bottom tool bar (the curtain stays above it).
    virtual int BottomBarHeight() const = 0;
    // True during the board's first showing (the bar's place is not stored then).
    virtual bool FirstShow() const = 0;
    // The board's message box (flags and result as the system's message box has them).
    virtual int DisplayMsg(const QString& Msg, int DlgType, int ButtonType) = 0;
};
