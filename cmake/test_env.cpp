// Linked into every test program: points VX_BIN_DIR and VX_SOURCE_DIR at this build's
// program folder and source tree unless the environment already says otherwise, and gives
// the test a home folder of its own, so that nothing a test does (a board that writes its
// settings when it closes, a recent-files list) reaches the real user's files.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string gTestHome;

struct TestEnvironment {
    TestEnvironment() {
        setenv("VX_BIN_DIR", VX_BIN_DIR_DEFAULT, 0);
        setenv("VX_SOURCE_DIR", VX_SOURCE_DIR_DEFAULT, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        char tmpl[] = "/tmp/vx-test-home-XXXXXX";
        if (mkdtemp(tmpl)) {
            gTestHome = tmpl;
            // Traversable, not listable: a test that plays another user's program must be able
            // to reach a socket below it once the test opens that socket up on purpose.
            chmod(tmpl, 0711);
            setenv("HOME", tmpl, 1);
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("XDG_DATA_HOME");
            unsetenv("XDG_CACHE_HOME");
            unsetenv("XDG_STATE_HOME");
            unsetenv("XDG_DOCUMENTS_DIR");
            // Work folders and message sockets live under the runtime folder: one per test
            // program, so tests running side by side never share them.
            const std::string runtime = gTestHome + "/run";
            if (mkdir(runtime.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // Temporary folders and files of the test (QTemporaryDir, static ones included, which
            // are never destroyed since the test main leaves through _exit) go below the test's
            // home too, so they are removed with it and no run leaves anything in /tmp.
            const std::string tmp = gTestHome + "/tmp";
            if (mkdir(tmp.c_str(), 01777) == 0) {
                chmod(tmp.c_str(), 01777);
                setenv("TMPDIR", tmp.c_str(), 1);
            }
        }
    }
} gTestEnvironment;
} // namespace

// Removes the test's home folder (called by the test main before it leaves).
void VxTestCleanup() {
    if (gTestHome.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(gTestHome, ec);
}
