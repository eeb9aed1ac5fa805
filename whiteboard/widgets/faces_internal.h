// Pieces shared by the face composer and the window pictures: bar colours, glyph-layer effects
// and the pictures that are drawn whole.
#pragma once

#include "drawn_faces.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

namespace faces {

// Colour of the docked tool bars at row Y of their 45-pixel height (the bar background strip).
QColor BarColourAt(int Y);
// Colour of the side bars at column X of their 49-pixel width.
QColor SideBarColourAt(int X);

// The glyph layer of a disabled face: grey, light and half transparent.
void GreyOut(QImage& Layer);

// Sets every pixel of a 24- or 32-bit picture for which Inside is false to the cut-away
// colour, and gives the pixels of the shape that touch the cut-away colour the edge colour, so
// the shape has a crisp outline and no blended fringe.
void CutAway(QImage& Picture, const std::function<bool(int X, int Y)>& Inside, const QColor& Edge);

// Ring buttons of the round floating menu: bounds in menu coordinates, by the list's Arg.
inline constexpr int RingButtonCount = 9;
QRect RingButtonRect(int Index);

QImage DrawRingButton(int Index, TGlyph Glyph, TFaceState State);
QImage DrawPicture(int PictureId);
QImage DrawCursorPicture(const TDrawnFamily& Family);

} // namespace faces
