// The program's settings file: the [State] choices, the camera count and the calibration of every
// camera for every screen size it was saved at, read and written with the number forms the file
// has always held ("%d" read from at most 4 characters, "%.18f" read from at most 29).
#pragma once

#include "pointer1/engine/tracking_engine.h"

#include <QString>
#include <QStringList>

namespace vx::p1 {

// The main dialog's choices that the tracking engine does not read.
struct ProgramSettings {
    int startProgram = 0; // start with the desktop session
    int selectServer = 0; // 1-based entry of the update server list; 0 none
    int radioServer = 0;  // 0 the built-in update folder, 1 the selected list entry
    int languageId = 0;   // 0 the system's language, else a row of the language table + 1
};

class SettingsFile {
  public:
    SettingsFile(const Edition& edition, QString path) : edition_(edition), path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // The [State] keys but "LanguageID". The group the camera keeps ("Save", the mounting, the
    // model, "Scribora"; in the vision edition also [Firmware] "Version") is read only when
    // `fromCamera` is false.
    void load(DialogSettings& s, ProgramSettings& p, bool fromCamera) const;
    int loadLanguageId() const;
    // Everything, in the file's key order, and the calibration sections of the current model for
    // every camera at the screen size W x H. False when the file could not be written.
    bool save(CTrackingEngine& engine, const ProgramSettings& p, int width, int height) const;
    // Both calibration sections (or with `model` 0 or 1 only that one) of every camera at W x H;
    // a missing key leaves the value in use.
    void loadCalibration(CTrackingEngine& engine, int width, int height, int model = -1) const;
    // Whether the file holds a lens-model section of one of the first `cameras` cameras at W x H.
    bool hasLensSection(int cameras, int width, int height) const;

    QString vectorSection(int width, int height, int camera) const;
    QString paramSection(int width, int height, int camera) const;

    // The number at the start of the first `chars` characters ("12345" with 4 gives 1234; no
    // digits give 0), as the program has always converted its stored numbers.
    static int leadingInt(const QString& text, int chars = 4);
    // The decimal number at the start of the first `chars` characters; none gives `keep`.
    static double leadingDouble(const QString& text, double keep, int chars = 29);

  private:
    const Edition& edition_;
    QString path_;
};

} // namespace vx::p1
