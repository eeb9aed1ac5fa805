// The lesson's sound or video played through libmpv: the media control of the player, with
// precise seeks, the playback position ("time-pos") as the media clock and the video drawn by
// mpv's software renderer into a QImage for the player's video view.
#pragma once

#include "player/readers/media_control.h"

#include <QImage>
#include <QString>

#include <deque>

struct mpv_handle;
struct mpv_render_context;

class TMpvMediaControl : public TMediaControl {
  public:
    // AudioOut false plays without a sound device (tests, machines without sound).
    explicit TMpvMediaControl(bool AudioOut = true);
    ~TMpvMediaControl() override;
    TMpvMediaControl(const TMpvMediaControl&) = delete;
    TMpvMediaControl& operator=(const TMpvMediaControl&) = delete;

    // False when libmpv could not be set up; the control then stays without media.
    bool Valid() const { return FMpv != nullptr; }
    // Opens File without starting it; the open and ready notices follow from ProcessEvents.
    // An empty name leaves the control without media.
    void Open(const QString& File);
    // Handles mpv's events and hands the resulting notices to Events; waits up to
    // WaitSeconds for the first event. The window calls it whenever mpv wakes it up.
    void ProcessEvents(double WaitSeconds = 0.0);
    // Draws the current video frame into Frame at Size; false when there is no new frame.
    bool RenderFrame(QImage& Frame, QSize Size);
    // The video's own size (0 x 0 for sound).
    QSize VideoSize() const;

    TMediaPlayState PlayState() const override { return FState; }
    double CurrentPosition() const override;
    void SetCurrentPosition(double Seconds) override;
    QString CurrentPositionString() const override;
    double Duration() const override;
    void Play() override;
    void Pause() override;
    void Stop() override;

  private:
    void Become(TMediaPlayState State);
    double DoubleProperty(const char* Name, double Fallback) const;

    mpv_handle* FMpv = nullptr;
    mpv_render_context* FRender = nullptr;
    TMediaPlayState FState = mpsUndefined;
    bool FLoaded = false;
    // A seek reads back its target until mpv has reached it.
    double FSeekTarget = -1.0;
    std::deque<TMediaPlayState> FPending;
};
