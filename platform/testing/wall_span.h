// The wall time a test observed around work that keeps its own time inside the calls it makes (a
// recording started inside one call and stopped inside another): a loaded machine can stretch any
// call, so the test bounds that time by what it saw instead of by what it meant to wait.
#pragma once

#include <QElapsedTimer>

namespace vx::testing {

class TWallSpan {
  public:
    // Around the call that starts the work.
    void BeforeStart() { outer_.start(); }
    void AfterStart() { inner_.start(); }
    // Read before the call that ends the work (or at any moment inside the work): it has run at
    // least this long.
    double AtLeast() const { return double(inner_.elapsed()) / 1000.0; }
    // Read after that call: it has run at most this long.
    double AtMost() const { return double(outer_.elapsed()) / 1000.0; }

  private:
    QElapsedTimer outer_, inner_;
};

} // namespace vx::testing
