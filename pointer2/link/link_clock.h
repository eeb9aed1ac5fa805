// The waits of the camera link (retry pauses, settling delays), behind an interface so that
// tests and benchmarks run them in virtual time.
#pragma once

namespace vx::p2 {

class LinkClock {
  public:
    virtual ~LinkClock() = default;
    virtual void sleepMs(int ms) = 0;
};

// Really sleeps; the default of a link.
class RealLinkClock : public LinkClock {
  public:
    void sleepMs(int ms) override;
};

} // namespace vx::p2
