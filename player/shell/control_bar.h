// TfrmToolFrontForm: the shaped control bar of the full-monitor views (play, stop, previous,
// next, repeat range, restore, mute, times, seek bar and volume). Every command goes to the
// main window, which keeps the one play state.
#pragma once

#include <QWidget>

class QLabel;
class TCorvelTracker;
class TfrmPlayerMain;
class TPngImageButton;

// Where the bar shows over a window of Size with the mouse at MouseY: at the bottom edge,
// centred ((width - 921) div 2, height - 62) when MouseY is at least height - 62; false hides it.
bool ControlBarPlace(QSize Size, int MouseY, QPoint& TopLeft);

class TfrmToolFrontForm : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmToolFrontForm(TfrmPlayerMain* Main);

    TPngImageButton *btnPlay = nullptr, *btnStop = nullptr, *btnPrev = nullptr, *btnNext = nullptr,
                    *btnRestore = nullptr, *btnSelStart = nullptr, *btnSelEnd = nullptr,
                    *btnSelClear = nullptr, *btnMute = nullptr;
    QLabel *lblTime = nullptr, *Label2 = nullptr, *lblTotalTime = nullptr;
    TCorvelTracker *jtMediaTracker = nullptr, *jtVolume = nullptr;
    bool bFirstShow = true;

    // Leaves the full-monitor view: closes the full-screen window, returns the main window to
    // its previous view, and closes the bar.
    void btnRestoreClick();
    // Shows or hides the bar by the mouse's height over the full-monitor window of Size.
    void FollowMouse(QSize Size, int MouseY);

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    TfrmPlayerMain* FMain;
};
