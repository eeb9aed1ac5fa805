// The HTML5 replay page of a lesson: "main.php", "main_ios.html" and the script chunks, one per
// stretch between note changes, written into a folder from the event lists of input slot 0.
#pragma once

#include "whiteboard/documents/html5_library.h"
#include "whiteboard/model/event_model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// What the pages take from outside the event lists.
struct THtml5Options {
    QString Title; // the lesson's title, shown by the main page
    int Width = 0; // the board window's size: the main page's canvases
    int Height = 0;
    THtml5Tracker Tracker; // page tracking of the stand-alone page
    // Numbers 0..65534 naming note changes at time 0; a random source when not set.
    std::function<uint32_t()> Random;
};

// The chunk file of a chunk starting at MediaPos: its milliseconds and ".js".
QString Html5ChunkName(float MediaPos);
// The two lines of the note-change table ("noteChangeTime", "noteChangePage").
QStringList Html5NoteChangeTable(const TEventModel& M);

// The lines of "main.php" and "main_ios.html" up to and including the script library.
QStringList MakeHtml5_Header(const TEventModel& M, const THtml5Options& O);
QStringList MakeHtml5_Header_IOS(const TEventModel& M, const THtml5Options& O);

// Writes every page file into Folder (ending in "/"). Throws std::runtime_error naming the file
// that could not be written.
void MakeHtml5(const TEventModel& M, const THtml5Options& O, const QString& Folder);

// The page-tracking settings from the settings file ("[Html5]" "TrackerAccount", "TrackerHost",
// "TrackerSecureHost"); no account unless the file names one.
THtml5Tracker ReadHtml5Tracker(const QString& ConfigFile);
