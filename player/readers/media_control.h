// What the lesson player needs of the control that plays a lesson's sound or video: its play
// state, its position as the playback clock, play, pause, stop and seeking. The player uses
// libmpv; tests drive a scripted control so that no step waits on real time.
#pragma once

#include <QString>

// The control's play states, in the numbering the player's logic is written against.
enum TMediaPlayState : int {
    mpsUndefined = 0,
    mpsStopped = 1,
    mpsPaused = 2,
    mpsPlaying = 3,
    mpsBuffering = 6,
    mpsMediaEnded = 8,
    mpsReady = 10,
};

// Receives the control's notices; they arrive on the window thread, after the call that caused
// them has returned.
class TMediaEvents {
  public:
    virtual ~TMediaEvents() = default;
    virtual void PlayStateChanged(TMediaPlayState State) = 0;
    // The media opened (13) or another open state.
    virtual void OpenStateChanged(int OpenState) = 0;
    virtual void EndOfStream() = 0;
    // The control waits for data of a media stream (Start) or plays on again.
    virtual void Buffering(bool /*Start*/) {}
};

class TMediaControl {
  public:
    virtual ~TMediaControl() = default;
    // Where the notices go; the owner of the control's listener sets it.
    TMediaEvents* Events = nullptr;
    virtual TMediaPlayState PlayState() const = 0;
    // The media time in seconds.
    virtual double CurrentPosition() const = 0;
    // A precise seek; the position reads back as Seconds at once.
    virtual void SetCurrentPosition(double Seconds) = 0;
    // The position as the control's own time text.
    virtual QString CurrentPositionString() const = 0;
    virtual double Duration() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
};
