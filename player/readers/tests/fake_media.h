// A media control for tests: its position is whatever the test sets, so play steps and seeks
// run without real time; its notices wait until the test delivers them, as a real control's
// arrive after the call that caused them.
#pragma once

#include "player/readers/media_control.h"

#include <deque>

class TFakeMedia : public TMediaControl {
  public:
    TMediaPlayState State = mpsPlaying;
    double Pos = 0.0;
    double Length = 60.0;
    int Pauses = 0, Plays = 0, Stops = 0;
    TMediaPlayState PlayState() const override { return State; }
    double CurrentPosition() const override { return Pos; }
    void SetCurrentPosition(double Seconds) override { Pos = Seconds; }
    QString CurrentPositionString() const override { return QString::number(Pos, 'f', 2); }
    double Duration() const override { return Length; }
    void Play() override {
        ++Plays;
        Become(mpsPlaying);
    }
    void Pause() override {
        ++Pauses;
        Become(mpsPaused);
    }
    void Stop() override {
        ++Stops;
        Become(mpsStopped);
    }
    // Sets a state as the control would on its own (ready after opening, the end of the media).
    void Become(TMediaPlayState S) {
        if (S == State) return;
        State = S;
        FPending.push_back(S);
    }
    // Hands the waiting notices to the listener, including those its handlers cause.
    void Deliver() {
        for (int guard = 0; !FPending.empty() && guard < 100; ++guard) {
            const TMediaPlayState s = FPending.front();
            FPending.pop_front();
            if (Events) Events->PlayStateChanged(s);
        }
    }

  private:
    std::deque<TMediaPlayState> FPending;
};
