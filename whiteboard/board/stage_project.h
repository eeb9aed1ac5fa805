// The first step of opening a project archive: everything it needs extracted into a staging
// folder and read there, before the open document is given up.
#pragma once

#include "platform/zipfile.h"
#include "whiteboard/model/event_model.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the staging of a project found: its lists, and the notes whose picture cannot be read.
struct TStagedProject {
    QStringList Notes;
    QStringList Strings;
    QStringList UnreadablePictures;
    QStringList TooLarge; // entries the project holds but does not use that were left out as too large
    std::unique_ptr<TEventModel> Records; // the records as read there
    QHash<QString, QSize> PictureSizes;   // the size of each readable note picture, by its name
    QImage FirstNotePaper;                // the first note's paper, when asked for and readable
};

// Makes a note's paper as the board shows it from the picture stored in the project under Name.
using TNotePaperFn = std::function<QImage(const QString& Name, const QImage& Stored)>;

// Extracts what the project needs into Stage and reads it there, without touching the open
// document: the header, the lists and record files (every ".dat" entry and "Notes.inx"), the note
// pictures, the pictures the strings name and the logo and background the header names. Early
// reads masters of the early 4.3 layout. With FirstNotePaper, the first note's picture is made
// into its paper by it (unless that picture cannot be read). The entries are extracted and the
// record files read on a few threads; Progress is called on the calling thread. Throws with a
// message for the user when the project cannot be opened.
TStagedProject StageProject(const QString& Archive, const QString& Stage, bool Early,
                            const vx::ZipProgressFn& Progress, const TNotePaperFn& FirstNotePaper = {});
