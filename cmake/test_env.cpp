// Linked into every test program: points VX_BIN_DIR and VX_SOURCE_DIR at this build's
// program folder and source tree unless the environment already says otherwise.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("VX_BIN_DIR", VX_BIN_DIR_DEFAULT, 0);
        setenv("VX_SOURCE_DIR", VX_SOURCE_DIR_DEFAULT, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
} gTestEnvironment;
} // namespace
