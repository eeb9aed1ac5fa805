// Printing notes of the open lesson: which notes the print dialog's choice names, the size of a
// note on the page, and the job itself (one note per page, scaled to the page and centred).
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QPrinter;

// The print dialog's choices, in its order.
enum class TPrintChoice { CurrentNote, AllNotes, SelectedNotes };

// The 1-based notes to print: the current note alone, all notes, or First..Last. The range is
// empty (First > Last) when there is nothing to print.
struct TPrintRange {
    int First = 1;
    int Last = 0;
};
TPrintRange NotesToPrint(TPrintChoice Choice, int CurrNote, int NoteCount, int First, int Last);

// A portrait image fills the page's height, any other its width; the aspect ratio is kept.
QSize PrintedSize(QSize Image, QSize Page);

// Prints the note images NoteFiles[First-1 .. Last-1] on Printer, landscape when the note is
// wider than high. Throws std::runtime_error when the job cannot begin or a note image cannot
// be read; the pages before it are printed and the job is ended first.
void PrintNoteImages(QPrinter& Printer, const QStringList& NoteFiles, TPrintRange Range, bool Landscape);
