// The fixed script text of the HTML5 lesson pages: the replay library both pages carry (pen
// smoothing, eraser, shapes, arrows, pictures, note changes, media sync, time jumps) and the
// stand-alone page's own video script.
#pragma once

#include <QString>
#include <QStringList>

// Page-tracking settings of the stand-alone page; no tracker is loaded without an account.
struct THtml5Tracker {
    QString Account;
    QString PlainHost = QStringLiteral("http://www.google-analytics.com");
    QString SecureHost = QStringLiteral("https://ssl.google-analytics.com");
};

// The library, after the note-change table. The main page's version brings `Request` and the
// host bridge `syncMedia`; the stand-alone page's seeks its own video (its `Request` comes
// with its video script).
QStringList Html5ScriptLibrary(bool StandAlone);

// The stand-alone page's script after its HTML: video start and seeking, position and duration
// display, the page locations its app listens to, `Request`, and the tracker when configured.
QStringList Html5StandAloneScript(const THtml5Tracker& Tracker);
