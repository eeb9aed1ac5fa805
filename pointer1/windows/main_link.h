// What the windows of the first-generation programs reach of the main dialog: its settings and
// texts, its message boxes, and the few operations they start.
#pragma once

#include "pointer1/edition/edition.h"
#include "pointer1/engine/tracking_engine.h"
#include "pointer1/shell/settings_file.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace vx::p1 {

// Where the start wizard was opened from.
namespace wizardsource {
constexpr int None = -1, StartUp = 0, Tray = 1;
} // namespace wizardsource

class MainDialogLink {
  public:
    virtual ~MainDialogLink() = default;
    virtual const Edition& edition() const = 0;
    virtual CTrackingEngine& engine() = 0;
    virtual ProgramSettings& program() = 0;
    // A text of the language file by key ("W1", "M7", ...).
    virtual QString text(const QString& key) const = 0;
    virtual int languageIndex() const = 0;
    virtual int wizardSource() const = 0;
    // A message box owned by the program; yields the pressed button (vx::IDYES, ...).
    virtual int ask(const QString& text, int style, const QString& caption = QString()) = 0;
    // Queues the message that starts a calibration (11032, in the vision edition 11033).
    virtual void postRecalibrate() = 0;
    // Opens the camera view modally and, when it closes, stops the picture stream (and restarts
    // tracking when the wizard was opened from the tray).
    virtual void runCameraView() = 0;
    virtual bool newVersionFound() const = 0;
    virtual QStringList serverAliases() const = 0;
    // Starts the updater with the built-in update folder; the program then ends.
    virtual void launchUpdater() = 0;
};

// The font of titles and of small notes in the chosen language.
QFont shellFont(int languageIndex, bool small);

} // namespace vx::p1
