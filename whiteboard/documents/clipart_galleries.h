// Clip-art galleries without a window: the folder tree of a gallery, the pictures a folder
// offers, the "name|folder" entries of the user's galleries and where a chosen picture goes.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// One folder of a gallery and its sub-folders at every depth.
struct TGalleryFolder {
    QString Name;   // the folder's own name (the node's caption)
    QString Folder; // its full path
    std::vector<TGalleryFolder> Children;
};

// The sub-folders of Folder at every depth, by name. A folder reached a second time (through
// a symbolic link back into the tree) is listed but not entered again, so a link loop ends.
// A missing folder has none.
std::vector<TGalleryFolder> GallerySubFolders(const QString& Folder);

// A file the browser shows: ".BMP", ".PNG", ".GIF", ".JPG", ".EMF" or ".WMF", any letter case.
bool IsClipartFile(const QString& FileName);
// The picture files of Folder (names without folder, by name); folders are not listed.
QStringList ClipartFiles(const QString& Folder);

// One user gallery entry: the text before the first "|" is its name, the rest its folder.
struct TGalleryEntry {
    QString Name;
    QString Folder;
};
TGalleryEntry ParseGalleryEntry(const QString& Entry);
QString GalleryEntryText(const QString& Name, const QString& Folder);
// A gallery the settings value can hold: no ";" (it separates the entries) in the name or
// the folder and no "|" (it separates name and folder) in the name.
bool GalleryFieldsStorable(const QString& Name, const QString& Folder);
// Removes the first entry whose name equals Name; false when there is none.
bool RemoveGalleryEntry(QStringList& Entries, const QString& Name);

// Where a double-clicked picture of the size Picture goes on a board window of the size Board:
// centred along each side where it is smaller than the board, at 0 along a side where it is not.
QPoint ClipartPlacement(QSize Picture, QSize Board);
