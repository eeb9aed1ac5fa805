// The program's picture and cursor resources, found by name without regard to case. Pictures
// come from the Qt resource folders ":/png" and ":/cursors" (file name without extension is the
// resource name) or are registered in code by the features that draw them.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

// Registers a drawn picture under ResName (replacing one of the same name, whatever its case).
void RegisterPngResource(const QString& ResName, const QImage& Image);
// Registers a cursor picture with its hot spot.
void RegisterCursorResource(const QString& ResName, const QImage& Image, QPoint HotSpot);
// Adds a Qt resource folder (e.g. ":/png/notes") whose files become resources; ":/png" and
// ":/cursors" are always searched. The folders are listed at the first lookup; a call here (with
// any folder, also one already known) lists them again, for resources registered later.
void AddPngResourceFolder(const QString& Folder);

// The PNG resource ResName, or a null image when there is none.
QImage FindPngResource(const QString& ResName);

// The board's cursor slots.
inline constexpr int crDotPen = 1, crRotate = 2, crEraser1 = 3, crEraser2 = 4, crEraser3 = 5;

// Loads "CR_DotPEN", "CR_Rotate", "CR_ERASER1", "CR_ERASER2", "CR_ERASER3" into cursor slots 1..5.
// A cursor picture from the resource folders takes its hot spot from the PNG text keys
// "HotSpotX"/"HotSpotY" (the centre without them).
void LoadBoardCursors();

// The cursor of a slot; the arrow for an empty slot.
QCursor ScreenCursor(int Slot);
