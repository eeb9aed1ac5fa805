// The board's text lists ("Notes.inx", "StrData.dat"): one item per line, CR LF after every
// line, written in the ANSI code page without a byte-order mark and read with byte-order-mark
// detection.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a list as the board writes it.
QByteArray TextListBytes(const QStringList& Lines);
// Writes the list, replacing the file only once it is complete. False on failure.
bool WriteTextList(const QString& FileName, const QStringList& Lines);

// The lines of a text: UTF-8 or UTF-16 (either byte order) when it starts with that byte-order
// mark, else the ANSI code page. Lines end at CR LF, LF or CR; an end after the last line adds
// no empty line.
QStringList TextListFromBytes(const QByteArray& Bytes);
// Reads a list file. Throws std::runtime_error when the file cannot be read.
QStringList ReadTextList(const QString& FileName);

// The most notes a project or lesson may have (a real one has a few hundred).
inline constexpr int kMaxNotes = 5000;
// Why a note list read from a file cannot be used (empty when it can): a name that is not a
// plain file name, one picture named twice (without regard to case), or more than kMaxNotes
// notes. One walk over the list, so a hostile list is refused at once.
QString NoteListFault(const QStringList& Notes);
// Reads the note list file ("Notes.inx") and refuses it (std::runtime_error) when it names more
// than kMaxNotes notes: no real document comes near that, and a hostile list costs nothing more.
QStringList ReadNoteList(const QString& FileName);
