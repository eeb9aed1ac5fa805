// The paper pictures of the "Paper" folder beside the program: blackboard, music staff, English
// ruling, manuscript squares (Japanese and Korean) and graph paper, drawn in code and written as
// GIF files. A new note stretches its paper over the whole note.
#pragma once

#include <QImage>
#include <QString>

#include <span>

// Size of every paper picture: the board's reference note size.
inline constexpr int PaperWidth = 1280, PaperHeight = 800;

// Staff lines of the music paper, used by the drawing and its tests.
inline constexpr int StaffLineGap = 12, StaffCount = 7, StaffTop = 70, StaffPitch = 100, StaffLineWidth = 2;

// One paper file: its name in the folder and what it shows.
struct TPaperFile {
    const char* FileName;
    const char* Meaning;
};

// The paper files, in the order of the note kinds 2 to 6 (two manuscript papers).
std::span<const TPaperFile> PaperFiles();

// The picture of a paper file by its name; a null picture for an unknown name.
QImage DrawPaper(const QString& FileName);

// Writes every paper file into Folder (created when missing). Returns the number of files
// written; Error receives the first failure.
int WritePaperFiles(const QString& Folder, QString* Error = nullptr);
