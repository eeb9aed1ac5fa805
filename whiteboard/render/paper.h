// What lies under and over a note's objects: the note's own picture (scaled with the board's
// zoom and centred), the background picture file and the logo, drawn from decoded pictures.
#pragma once

#include <QImage>
#include <QPoint>

// Fills Bmp white and draws the note picture Pic scaled by Scale, centred, shrunk to fit.
void PaintNotePicture(QImage& Bmp, const QImage& Pic, double Scale);

// Draws Pic stretched over the whole of Bmp with opacity Trans (0..255).
void PaintBGPicture(QImage& Bmp, const QImage& Pic, int Trans);

// Draws Logo at position LogoPos (1..9) of Bmp with opacity Trans (0..255); nothing for another position.
void PaintLogo(QImage& Bmp, const QImage& Logo, int LogoPos, int Trans);

// Top-left corner of a w x h logo at position 1..9 of a W x H bitmap (10-pixel margin);
// ok is false for a position outside 1..9.
QPoint LogoPosition(int LogoPos, int W, int H, int w, int h, bool* ok);
