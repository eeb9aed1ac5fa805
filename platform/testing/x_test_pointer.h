// A pointer device of the test's X server other than its test device, driven through the test
// extension: a stand-in for the teacher's mouse, whose held button the server tracks as its own.
#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace vx::testing {

class TXTestPointer {
  public:
    TXTestPointer() = default;
    TXTestPointer(const TXTestPointer&) = delete;
    TXTestPointer& operator=(const TXTestPointer&) = delete;
    ~TXTestPointer();

    // Opens the slave pointer device named Name on the display of DISPLAY; false when there is
    // none or the server does not let the test extension drive it.
    bool Open(const std::string& Name, std::string* Error = nullptr);
    void MoveTo(int X, int Y);
    void Button(bool Down);
    // Whether the server has the left button of the core pointer down.
    bool CorePointerButtonDown();

  private:
    Display* fDpy = nullptr;
    void* fDevice = nullptr; // XDevice
};

} // namespace vx::testing
