// A media control for tests: its position is whatever the test sets, so play steps and seeks
// run without real time.
#pragma once

#include "player/readers/media_control.h"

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
        State = mpsPlaying;
    }
    void Pause() override {
        ++Pauses;
        State = mpsPaused;
    }
    void Stop() override {
        ++Stops;
        State = mpsStopped;
    }
};
