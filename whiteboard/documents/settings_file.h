// The board's settings file "Config.ini" in the product folder of the user's documents folder:
// ReadConfig fills ConfigInfo when the board window is created, WriteConfig writes it back
// when the board closes.
#pragma once

#include "whiteboard/model/settings_record.h"

#include <QString>
#include <QStringList>

// The user's clip-art galleries, "name|folder" each; created by ReadConfig, edited by the
// gallery windows, written by WriteConfig.
extern QStringList UserGalleryList;

// What WriteConfig takes from the board window rather than from ConfigInfo.
struct TConfigBoardState {
    int FloatingLeft = 0; // current left and top edges of the floating main tool window
    int FloatingTop = 0;
    bool GestureChecked = false; // check mark of the gesture-mode menu item
    TToolPosition ToolPosition = fpNone;
    TToolPosition PreMultiToolPosition = fpNone; // position before the multi-user panels
};

// The board state a record stands for when no board window exists (floating window at the
// stored place, gesture mode as stored, the stored tool position in force).
TConfigBoardState ConfigBoardStateOf(const TInfo& Info);

// "<documents>/Scribora 4/Config.ini".
QString ConfigFilePath();

// Reads the settings file of the product folder ProgramFolder into Info, GalleryList and
// PenWidth (the current pen width), after creating the product folder and its project and
// lesson folders when missing. Missing keys, values that are not numbers and an unreadable
// file give the defaults; nothing is reported and nothing is written.
void ReadConfigFrom(const QString& ProgramFolder, int ScreenWidth, TInfo& Info, QStringList& GalleryList,
                    int32_t& PenWidth);

// Writes every key into the settings file of ProgramFolder, keeping whatever else the file
// holds. PenWidth (the current pen width) is copied into Info.PenWidth first. The file is
// replaced as a whole only when completely written; false when it could not be written.
bool WriteConfigTo(const QString& ProgramFolder, TInfo& Info, const QStringList& GalleryList,
                   int32_t PenWidth, const TConfigBoardState& Board);

// The same on the program-wide ConfigInfo, UserGalleryList and CurrPenWidth, in the product
// folder of the user's documents folder; ReadConfig takes the primary screen's width.
void ReadConfig();
bool WriteConfig(const TConfigBoardState& Board);

// The gallery value cut into entries: at every ";" outside a pair of double or single quotes
// and at line breaks; blanks before an entry skipped, empty entries dropped.
QStringList SplitGalleryValue(const QString& Value);
// The entries joined by ";", with none after the last.
QString JoinGalleryList(const QStringList& Entries);

// Stored values as their users need them; the record keeps what the file said.
int ConfigNoteColorIndex(const TInfo& Info); // NoteColor within 0..16
// The tool position the board starts with: ToolPos 1..5 as stored, anything else floating.
TToolPosition ConfigToolPosition(const TInfo& Info);
