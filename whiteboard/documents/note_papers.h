// The papers of new notes (file names of the six paper kinds and the paper pictures beside the
// program) and the size rule of inserted pictures.
#pragma once

#include <QSize>
#include <QString>

// Paper kinds of a new note.
inline constexpr int pkPlain = 1, pkBlackboard = 2, pkMusic = 3, pkEnglish = 4, pkManuscript = 5, pkGraph = 6;

// The picture in the program's "Paper" folder for kinds 2 to 6 ("BlackBoard.gif", ...;
// "ManuScript_j.gif" for Japanese 1041, else "ManuScript_k.gif"); empty for other kinds.
QString PaperFileOfKind(int Kind, int LanguageId);

// The file name of a new note of the kind: "w_" + stamp (plain), "d_" + stamp (blackboard),
// the stamp alone (ruled papers), each with ".bmp".
QString NewNoteFileName(int Kind, const QString& TimeStamp);

// A note whose name begins with "w" or "d" (plain and blackboard notes) allows note expansion.
bool NoteAllowsExpansion(const QString& NoteName);

// The size of a picture of size Picture inserted into a board of size Board: its own when it
// fits; otherwise scaled to the board's height or width, keeping its shape (nearest integer,
// halves to even). A picture without pixels keeps its size.
QSize FitPictureToBoard(QSize Picture, QSize Board);
