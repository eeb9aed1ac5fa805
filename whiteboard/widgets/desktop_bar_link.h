// What the desktop tool bar asks of the board; the board implements it, the tool bar never
// includes the board's header.
#pragma once

#include "whiteboard/model/desktop_drawing.h"

#include <QString>

#include <cstdint>

class TDesktopBarLink {
  public:
    virtual ~TDesktopBarLink() = default;
    virtual uint32_t BoardPenColor() const = 0;
    virtual void SetBoardPenColor(uint32_t Value) = 0;
    // CurrPenWidth changed: the board shows it on its width buttons.
    virtual void BoardPenWidthChanged() = 0;
    // The desktop with its drawing becomes a new note; the board returns to note drawing.
    virtual void CaptureDesktop(bool bDrawPen, TDesktopDrawing& Drawing) = 0;
    // A picture file placed centred on the current note and left selected for editing.
    virtual void InsertCapturedPicture(const QString& FileName) = 0;
    // The board takes over again (note drawing).
    virtual void BackToBoard() = 0;
    // The board's message box (flags and result as the system's message box has them).
    virtual int BoardMessage(const QString& Msg, int DlgType, int ButtonType) = 0;
    // The board window's handle in the message layer.
    virtual uintptr_t BoardHandle() const = 0;
};
