// Loads libFramecast.so by file name and binds its four functions by name, as the board does, then
// records a virtual X screen and reads the file back.
#include "platform/testing/xvfb_server.h"
#include "screenrec/tests/media_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace framecast::testing;
using namespace vx::testing;
using namespace std::chrono_literals;

namespace {

using TStartEnc = int32_t (*)(const char*, int32_t);
using TControlEnc = void (*)();

// The library as the board binds it.
struct TFramecast {
    void* Handle = nullptr;
    TStartEnc StartEnc = nullptr;
    TControlEnc PauseEnc = nullptr;
    TControlEnc ResumeEnc = nullptr;
    TControlEnc EndEnc = nullptr;
};

// An unset or empty VX_BIN_DIR falls back to the folder fixed at compile time.
std::string LibraryPath() {
    const char* bin = std::getenv("VX_BIN_DIR");
    return std::string(bin && *bin ? bin : FRAMECAST_BIN_DIR) + "/libFramecast.so";
}

// Loaded on first use and then shared by all tests in the process. If loading fails the function
// pointers stay null, and SetUp reports it.
TFramecast& Library() {
    static TFramecast library = [] {
        TFramecast l;
        // RTLD_NOW resolves all symbols here, so a missing dependency fails the load instead of a
        // later call.
        l.Handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!l.Handle) return l;
        l.StartEnc = reinterpret_cast<TStartEnc>(dlsym(l.Handle, "StartEnc"));
        l.PauseEnc = reinterpret_cast<TControlEnc>(dlsym(l.Handle, "PauseEnc"));
        l.ResumeEnc = reinterpret_cast<TControlEnc>(dlsym(l.Handle, "ResumeEnc"));
        l.EndEnc = reinterpret_cast<TControlEnc>(dlsym(l.Handle, "EndEnc"));
        return l;
    }();
    return library;
}

// Linux lists each thread of the process as an entry in this folder; the dot test leaves out "."
// and "..". Returns 0 if the folder cannot be read.
int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

// Waits briefly for threads that are being torn down to leave the process list.
int SettledThreadCount(int expected) {
    // At most 50 waits of 10 ms, about half a second; the count is then returned whether or not it
    // matches, for the caller to compare.
    for (int i = 0; i < 50 && ThreadCount() != expected; ++i)
        std::this_thread::sleep_for(10ms);
    return ThreadCount();
}

enum class TShade { Red, Green, Blue, Other };

// Lossy video shifts colours, so the limits are wide and leave a gap between them: (200, 60, 50)
// is Red, but (200, 120, 50) is Other, as a blend of two screens would be.
TShade ShadeOf(const TDecodedFrame& f) {
    auto strong = [](int v) { return v > 160; };
    auto weak = [](int v) { return v < 90; };
    if (strong(f.Red) && weak(f.Green) && weak(f.Blue)) return TShade::Red;
    if (weak(f.Red) && strong(f.Green) && weak(f.Blue)) return TShade::Green;
    if (weak(f.Red) && weak(f.Green) && strong(f.Blue)) return TShade::Blue;
    return TShade::Other;
}

// A missing key gives -1 and text that is not a number gives 0, so both fail a comparison with an
// expected duration of a second or more.
double Number(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto it = probe.find(key);
    return it == probe.end() ? -1 : std::atof(it->second.c_str());
}

// Gives each test the shared library, a scratch folder named after the process id, and a virtual
// screen if the test calls StartScreen.
class FramecastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lib_ = &Library();
        ASSERT_NE(lib_->Handle, nullptr) << dlerror();
        ASSERT_TRUE(lib_->StartEnc && lib_->PauseEnc && lib_->ResumeEnc && lib_->EndEnc);
        folder_ = fs::temp_directory_path() / ("framecast-test-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        // Taken after the library is loaded and before any recording, so threads above this number
        // belong to a run that has not ended.
        baseThreads_ = ThreadCount();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, perhaps in the middle of a recording, so the run is
        // ended here before its folder is removed. The null checks cover a library that did not
        // load.
        if (lib_ && lib_->EndEnc) lib_->EndEnc();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        // The environment belongs to the whole process, so the setting would otherwise carry over
        // into later tests.
        unsetenv("FRAMECAST_SOUND_INPUT");
    }

    // Points DISPLAY at the new server, so it has to come before StartEnc in tests that expect a
    // recording.
    void StartScreen(int width = 1280, int height = 720) {
        std::string error;
        ASSERT_TRUE(xvfb_.Start(width, height, &error)) << error;
        setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    }
    void PaintRoot(const char* colour) {
        ASSERT_EQ(RunProgram({"xsetroot", "-display", xvfb_.Display(), "-solid", colour}), 0);
    }
    std::string PathFor(const std::string& name) const { return (folder_ / name).string(); }

    TFramecast* lib_ = nullptr;
    TXvfbServer xvfb_;
    fs::path folder_;
    int baseThreads_ = 0;
};

TEST_F(FramecastTest, ExportsExactlyTheFourFunctions) {
    std::string output;
    ASSERT_EQ(RunProgram({"nm", "-D", "--defined-only", LibraryPath()}, &output), 0);
    std::set<std::string> exported;
    std::istringstream lines(output);
    std::string address, type, name;
    // Each nm line for a defined symbol has three columns: address, type and name. Comparing whole
    // sets catches an extra export as well as a missing one.
    while (lines >> address >> type >> name)
        exported.insert(name);
    EXPECT_EQ(exported, (std::set<std::string>{"EndEnc", "PauseEnc", "ResumeEnc", "StartEnc"}));
}

// 2 s red, pause, green for 1 s while paused, blue, resume, 2 s: about 4 s of red then blue in the
// file, no green, and no hole where the pause was.
TEST_F(FramecastTest, RecordsScreenAndSoundWithAPauseIntoOneWindowsMediaFile) {
    StartScreen();
    PaintRoot("#ff0000");
    const std::string path = PathFor("lesson.wmv");

    ASSERT_EQ(lib_->StartEnc(path.c_str(), 0), 1);
    std::this_thread::sleep_for(2s);
    lib_->PauseEnc();
    // The screen changes only after PauseEnc has returned, so a green picture in the file can only
    // come from the paused stretch. It turns blue before ResumeEnc, so the resumed part should
    // start blue.
    PaintRoot("#00ff00");
    std::this_thread::sleep_for(1s);
    PaintRoot("#0000ff");
    lib_->ResumeEnc();
    std::this_thread::sleep_for(2s);
    lib_->EndEnc();
    // Checked right after EndEnc, before the probe and the decoder run.
    EXPECT_EQ(SettledThreadCount(baseThreads_), baseThreads_) << "the run left threads behind";

    const auto probe = ProbeWithFfprobe(path);
    EXPECT_EQ(probe.count("format_name") ? probe.at("format_name") : "", "asf");
    EXPECT_EQ(probe.count("video") ? probe.at("video") : "", "wmv2");
    EXPECT_EQ(probe.count("audio") ? probe.at("audio") : "", "wmav2");
    // 2 s before the pause and 2 s after it; if the paused second were counted, the result would
    // be near 5 and outside the tolerance.
    EXPECT_NEAR(Number(probe, "duration"), 4.0, 0.6);

    TDecodedMedia media;
    std::string error;
    ASSERT_TRUE(DecodeMedia(path, &media, &error)) << error;
    EXPECT_EQ(media.Format, "asf");
    EXPECT_EQ(media.Width, 1280);
    EXPECT_EQ(media.Height, 720);
    // Four seconds at 30 frames a second would be about 120 pictures; half of that is enough here,
    // which leaves room for a slow machine.
    ASSERT_GE(media.Frames.size(), 60u) << "High records 30 frames a second";

    // Start values that real times replace. If no blue picture turns up, firstBlue stays at 1e9
    // and the check against 2.0 fails.
    double lastRed = -1, firstBlue = 1e9, largestStep = 0;
    int reds = 0, blues = 0, greens = 0;
    for (size_t i = 0; i < media.Frames.size(); ++i) {
        const TDecodedFrame& f = media.Frames[i];
        switch (ShadeOf(f)) {
        case TShade::Red:
            ++reds, lastRed = std::max(lastRed, f.Seconds);
            break;
        case TShade::Blue:
            ++blues, firstBlue = std::min(firstBlue, f.Seconds);
            break;
        case TShade::Green:
            ++greens;
            break;
        case TShade::Other:
            break;
        }
        // The longest time between neighbouring pictures; a pause of 1 s left in the time line
        // would show up here as a step of about that size.
        if (i > 0) largestStep = std::max(largestStep, f.Seconds - media.Frames[i - 1].Seconds);
    }
    EXPECT_GT(reds, 30);
    EXPECT_GT(blues, 30);
    EXPECT_EQ(greens, 0) << "a picture from the paused stretch reached the file";
    EXPECT_LT(lastRed, firstBlue);
    EXPECT_NEAR(firstBlue, 2.0, 0.4) << "the pause left a gap in the time line";
    EXPECT_LT(largestStep, 0.3);
    EXPECT_NEAR(media.Frames.back().Seconds, 4.0, 0.5);
    EXPECT_NEAR(media.AudioSeconds(), 4.0, 0.5) << "the sound track follows the recording time";
}

// Without an input the track is silence; with one, it carries the sound. Either way the paused
// second is left out of it.
TEST_F(FramecastTest, SoundTrackCarriesTheInputOrSilenceAndSkipsThePause) {
    StartScreen(640, 480);
    // The second input is a generated tone, so no sound hardware is needed; arealtime slows it to
    // real time, as a live device would deliver it.
    struct TCase {
        const char* Input;
        bool Audible;
    } cases[] = {
        {"none", false},
        {"lavfi:sine=frequency=440:sample_rate=44100,arealtime", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Input);
        // Set before StartEnc so that the new run finds it.
        setenv("FRAMECAST_SOUND_INPUT", c.Input, 1);
        const std::string path = PathFor("sound.wmv");
        ASSERT_EQ(lib_->StartEnc(path.c_str(), 2), 1);
        std::this_thread::sleep_for(1s);
        lib_->PauseEnc();
        std::this_thread::sleep_for(1s);
        lib_->ResumeEnc();
        std::this_thread::sleep_for(1s);
        lib_->EndEnc();

        // Fresh for each case, because DecodeMedia adds to the sample count and the peak already
        // there.
        TDecodedMedia media;
        std::string error;
        ASSERT_TRUE(DecodeMedia(path, &media, &error)) << error;
        EXPECT_EQ(media.AudioCodec, "wmav2");
        EXPECT_EQ(media.AudioRate, 22050) << "Low records 22.05 kHz";
        // One second on each side of the pause; with the paused second included it would be 3.0
        // and fail.
        EXPECT_NEAR(media.AudioSeconds(), 2.0, 0.35);
        // The tone peaks at 0.125, so 0.06 leaves about half for coding loss, while silence has to
        // stay below 0.001.
        if (c.Audible)
            EXPECT_GT(media.AudioPeak, 0.06f) << "the sine source plays at 1/8 of full scale";
        else
            EXPECT_LT(media.AudioPeak, 0.001f);
    }
}

// A second start without an end finishes the first file; ends without a run, a second end and a
// pause or resume out of turn change nothing.
TEST_F(FramecastTest, SecondStartFinishesTheFirstRunAndStrayCallsAreHarmless) {
    StartScreen(640, 480);
    PaintRoot("#0000ff");
    // No run has started yet, so these three calls have nothing to act on and must simply return.
    lib_->PauseEnc();
    lib_->ResumeEnc();
    lib_->EndEnc();

    // Path bytes go to the file system unchanged.
    const std::string first = PathFor("premi\xC3\xA8re le\xC3\xA7on.wmv");
    const std::string second = PathFor("second.wmv");
    ASSERT_EQ(lib_->StartEnc(first.c_str(), 1), 1);
    lib_->ResumeEnc(); // not paused: nothing happens
    std::this_thread::sleep_for(1s);
    // Called while the first run is still recording; the loop below checks that both files are
    // complete.
    ASSERT_EQ(lib_->StartEnc(second.c_str(), 1), 1);
    lib_->PauseEnc();
    // The single resume that follows must undo both pauses. If it did not, the second file would
    // end up far shorter than 1 s.
    lib_->PauseEnc();
    lib_->ResumeEnc();
    std::this_thread::sleep_for(1s);
    lib_->EndEnc();
    lib_->EndEnc();
    lib_->PauseEnc();
    EXPECT_EQ(SettledThreadCount(baseThreads_), baseThreads_);

    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        const auto probe = ProbeWithFfprobe(path);
        EXPECT_EQ(probe.count("video") ? probe.at("video") : "", "wmv2");
        EXPECT_NEAR(Number(probe, "duration"), 1.0, 0.4) << "the file was not completed";
        TDecodedMedia media;
        std::string error;
        ASSERT_TRUE(DecodeMedia(path, &media, &error)) << error;
        EXPECT_EQ(media.Width, 640);
        ASSERT_FALSE(media.Frames.empty());
        // The screen was blue throughout, so the last picture shows that the content is right up
        // to the end of the file.
        EXPECT_EQ(ShadeOf(media.Frames.back()), TShade::Blue);
    }
}

// The board frees the library at close; a recording still going must not leave threads running in
// unloaded code, and its file must be complete. Done in a child process, which owns its own copy.
TEST_F(FramecastTest, UnloadingTheLibraryDuringARecordingCompletesTheFile) {
    StartScreen(640, 480);
    PaintRoot("#0000ff");
    const std::string path = PathFor("unloaded.wmv");
    // The child inherits DISPLAY and the loaded library, but unloading there leaves the parent's
    // mapping alone, so later tests can go on using it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, so it skips the fixture's TearDown, which would delete
        // the folder while the parent still needs the file. The codes 2 and 3 tell which step
        // failed.
        if (lib_->StartEnc(path.c_str(), 1) != 1) _exit(2);
        std::this_thread::sleep_for(1s);
        // EndEnc is deliberately not called: unloading alone has to finish the recording.
        if (dlclose(lib_->Handle) != 0) _exit(3);
        // Give threads that might have survived the unload time to run into unmapped code.
        std::this_thread::sleep_for(300ms);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A crash in unmapped code ends the child by signal, not by exit code, so this is checked
    // before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const auto probe = ProbeWithFfprobe(path);
    EXPECT_EQ(probe.count("video") ? probe.at("video") : "", "wmv2");
    EXPECT_NEAR(Number(probe, "duration"), 1.0, 0.4) << "the file was not completed";
}

TEST_F(FramecastTest, StartFailsWithoutADisplayAndLeavesNothingRunning) {
    const std::string path = PathFor("nodisplay.wmv");
    // Three ways to have no screen: the variable unset, set but empty, and naming a display that
    // no server is expected to answer on.
    for (const char* display : {static_cast<const char*>(nullptr), "", ":4999"}) {
        SCOPED_TRACE(display ? display : "(unset)");
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(lib_->StartEnc(path.c_str(), 0), 0);
        // After a failed start the control calls must find no run and do nothing.
        lib_->PauseEnc();
        lib_->ResumeEnc();
        lib_->EndEnc();
        // A failed start must not leave even an empty file behind.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(SettledThreadCount(baseThreads_), baseThreads_);
    }
}

TEST_F(FramecastTest, StartFailsOnUnusableArgumentsAndPathsAndLeavesNothingRunning) {
    StartScreen(640, 480);
    fs::create_directories(folder_ / "a-folder");
    // Writing through this link fails at once (no space left); the link is the caller's and must stay.
    fs::create_symlink("/dev/full", folder_ / "full.wmv");
    // NullPath is a separate flag because a std::string cannot hold a null pointer; Path is then
    // empty and plays no part in the call.
    struct TCase {
        const char* What;
        std::string Path;
        int32_t Profile;
        bool NullPath;
    } cases[] = {
        {"profile 3", PathFor("p3.wmv"), 3, false},
        {"profile -1 (low 16 bits 0xFFFF)", PathFor("pm1.wmv"), -1, false},
        {"null path", "", 0, true},
        {"empty path", "", 0, false},
        {"missing folder", PathFor("no/such/folder/x.wmv"), 0, false},
        {"path is a folder", PathFor("a-folder"), 0, false},
        {"link to a device that is always full", PathFor("full.wmv"), 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(lib_->StartEnc(c.NullPath ? nullptr : c.Path.c_str(), c.Profile), 0);
        lib_->PauseEnc();
        lib_->EndEnc();
        // Checked after each case, so a leftover thread is reported under the case that caused it.
        EXPECT_EQ(SettledThreadCount(baseThreads_), baseThreads_);
        // What was at the path before stays; nothing new is left behind.
        if (c.Path.find("a-folder") == std::string::npos && c.Path.find("full.wmv") == std::string::npos) {
            // For the null and empty paths this holds trivially, since an empty path names no
            // file.
            EXPECT_FALSE(fs::exists(c.Path)) << "a failed start left a file";
        }
        // The folder and the link were there before the failed starts, so cleaning up must not
        // remove them, whichever case has just run.
        EXPECT_TRUE(fs::is_directory(folder_ / "a-folder"));
        EXPECT_TRUE(fs::is_symlink(folder_ / "full.wmv"));
    }
    // Only the low 16 bits of the profile index count: 0x10002 is Low.
    const std::string path = PathFor("low.wmv");
    ASSERT_EQ(lib_->StartEnc(path.c_str(), 0x10002), 1);
    std::this_thread::sleep_for(300ms);
    lib_->EndEnc();
    TDecodedMedia media;
    std::string error;
    ASSERT_TRUE(DecodeMedia(path, &media, &error)) << error;
    // 22050 Hz is the Low rate, so this shows that 0x10002 was reduced to 2 and not refused or
    // taken for another profile.
    EXPECT_EQ(media.AudioRate, 22050);
}

} // namespace
