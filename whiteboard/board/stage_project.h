// The first step of opening a project archive: everything it needs extracted into a staging
// folder and read there, before the open document is given up.
#pragma once

#include "platform/zipfile.h"
#include "whiteboard/model/event_model.h"

#include <QString>
#include <QStringList>

#include <memory>

// What the staging of a project found: its lists, and the notes whose picture cannot be read.
struct TStagedProject {
    QStringList Notes;
    QStringList Strings;
    QStringList UnreadablePictures;
    QStringList TooLarge; // entries the project holds but does not use that were left out as too large
    std::unique_ptr<TEventModel> Records; // the records as read there
};

// Extracts what the project needs into Stage and reads it there, without touching the open
// document: the header, the lists and record files (every ".dat" entry and "Notes.inx"), the note
// pictures, the pictures the strings name and the logo and background the header names. Early
// reads masters of the early 4.3 layout. Throws with a message for the user when the project
// cannot be opened.
TStagedProject StageProject(const QString& Archive, const QString& Stage, bool Early,
                            const vx::ZipProgressFn& Progress);
