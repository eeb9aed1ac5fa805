// The player's pictures, drawn by the program: the four faces of every tool-bar button
// ("play_normal", "play_over", "play_down", "play_disable", ...), the mute faces "VOLUME_ON" and
// "VOLUME_OFF", the empty-note tile "EMPTY_NOTE" and the control bar's picture.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The button base names and their face size.
struct TPlayerFace {
    const char* Base;
    QSize Size;
};
const QList<TPlayerFace>& PlayerFaces();

// The suffixes of a button's four faces: normal, hover, pressed, disabled.
QStringList PlayerFaceSuffixes();

// Name of the control bar's picture, 879 x 62; its magenta corners are cut away from the shape.
inline constexpr const char* kControlBarPicture = "TOOLFRONT_BAR";

// Draws every picture and registers it under its name (a QGuiApplication must exist).
void RegisterPlayerResources();
