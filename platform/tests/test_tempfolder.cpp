/*
 * Checks how private folders are chosen, created and refused, using real folders, links and
 * permission bits. Each test points the environment variables at temporary folders of its own, so
 * the code under test makes its choice there. The table-driven tests rebuild their folders for
 * each case, let the case put an obstacle in place, and then compare the chosen path and its mode.
 * A refused place leads either to the next candidate or to an empty string, depending on the
 * function.
 */
#include "platform/tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points one environment variable elsewhere (or unsets it) for a test, and back afterwards.
class EnvSwap {
  public:
    // The old value is read before the change. A null QString unsets the variable, while an empty
    // but non-null one sets it to empty text.
    EnvSwap(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvSwap() {
        // The flag is needed because qgetenv gives an empty result both for an unset variable and
        // for an empty one.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Uses lstat so that a link is judged by itself, not by its target. If the path is missing, the
// zeroed struct gives 0, which fails a comparison with 0700.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    lstat(path.toLocal8Bit().constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(TempFolder, PrivateAndReused) {
    QTemporaryDir rt;
    // Declared after the folder, so it is destroyed first: the variable is back before the folder
    // it points to is deleted.
    EnvSwap runtime("XDG_RUNTIME_DIR", rt.path());
    const QString f = vx::PrivateTempFolder();
    ASSERT_EQ(f, rt.path() + "/vantorix/");
    EXPECT_EQ(ModeOf(f), 0700u);
    // The second call finds the folder already there and must accept it as its own.
    EXPECT_EQ(vx::PrivateTempFolder(), f);
}

// Which private folder is chosen when the better places are taken, open to others or links.
// The temporary and cache folders are redirected into the test's own folder, so nothing another
// program uses is touched.
TEST(PrivateFolder, PassesOverFoldersThatAreNotPrivate) {
    QTemporaryDir base;
    const QString rt = base.path() + "/run", tmp = base.path() + "/tmp", cache = base.path() + "/cache";
    const QString uid = QString::number(getuid());
    // The candidates in order of preference. The temp name carries the user id and the cache name
    // the host name, while the runtime name has no suffix.
    const QString inRuntime = rt + "/vx-test", inTemp = tmp + "/vx-test-" + uid,
                  inCache = cache + "/vx-test-" + QSysInfo::machineHostName();
    const bool root = getuid() == 0;
    // Each case blocks one or more candidates and names the one that must be chosen next. The
    // prepare step runs after the base folders exist and the variables are set.
    const struct Case {
        const char* what;
        bool runtimeSet;
        std::function<bool()> prepare; // false: the case cannot be made here
        QString expected;
    } cases[] = {
        {"runtime folder fit", true, [] { return true; }, inRuntime},
        {"no runtime folder", false, [] { return true; }, inTemp},
        {"runtime folder others may write in", true,
         [&] { return chmod(rt.toLocal8Bit().constData(), 0777) == 0; }, inTemp},
        {"temp candidate open to others", false,
         [&] { return QDir().mkpath(inTemp) && chmod(inTemp.toLocal8Bit().constData(), 0755) == 0; },
         inCache},
        {"temp candidate a link to a private folder", false,
         [&] {
             // The target is the user's own folder with mode 0700, so a check that followed the
             // link would accept it. Only looking at the link itself leads on to the cache folder.
             return QDir().mkpath(base.path() + "/mine") &&
                    chmod((base.path() + "/mine").toLocal8Bit().constData(), 0700) == 0 &&
                    symlink((base.path() + "/mine").toLocal8Bit().constData(),
                            inTemp.toLocal8Bit().constData()) == 0;
         },
         inCache},
        {"temp candidate made by another user", false,
         [&] {
             // The mode is right here and just the owner is wrong, so this case fails if ownership
             // is not checked. Giving a folder away needs root, hence the test on it first.
             return root && QDir().mkpath(inTemp) && chmod(inTemp.toLocal8Bit().constData(), 0700) == 0 &&
                    chown(inTemp.toLocal8Bit().constData(), 65534, 65534) == 0;
         },
         inCache},
        {"every candidate taken by another user", false,
         [&] {
             // With no candidate left the answer is an empty string, not a folder that others
             // control.
             return root && QDir().mkpath(inTemp) && QDir().mkpath(inCache) &&
                    chown(inTemp.toLocal8Bit().constData(), 65534, 65534) == 0 &&
                    chown(inCache.toLocal8Bit().constData(), 65534, 65534) == 0;
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, such as a link or a folder with another owner,
        // which would otherwise decide this case as well.
        QDir(base.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(rt) && QDir().mkpath(tmp) && QDir().mkpath(cache));
        // mkpath leaves the mode to the umask, commonly 0755, so the runtime folder is made
        // private explicitly. A case that wants it open changes it afterwards.
        chmod(rt.toLocal8Bit().constData(), 0700);
        // The null QString unsets the variable, which is how a session without a runtime folder is
        // imitated.
        EnvSwap runtime("XDG_RUNTIME_DIR", c.runtimeSet ? rt : QString());
        EnvSwap temp("TMPDIR", tmp);
        EnvSwap cacheHome("XDG_CACHE_HOME", cache);
        if (!c.prepare()) {
            std::printf("skipped \"%s\": needs root to make a folder of another user\n", c.what);
            continue;
        }
        const QString chosen = vx::PrivateFolder("vx-test");
        EXPECT_EQ(chosen, c.expected);
        if (!chosen.isEmpty()) {
            EXPECT_EQ(ModeOf(chosen), 0700u);
        }
    }
}

TEST(TempFolder, RefusesALinkInItsPlace) {
    QTemporaryDir rt, elsewhere;
    EnvSwap runtime("XDG_RUNTIME_DIR", rt.path());
    // The target is a private folder of the same user, so the link itself is the only reason to
    // refuse.
    ASSERT_EQ(symlink(elsewhere.path().toLocal8Bit().constData(),
                      (rt.path() + "/vantorix").toLocal8Bit().constData()),
              0);
    const QString f = vx::PrivateTempFolder();
    EXPECT_NE(f, rt.path() + "/vantorix/"); // falls back to the /tmp folder
}

TEST(TempFolder, InsideFolder) {
    // The folder counts as inside itself, with or without a trailing slash. Whole path parts are
    // compared: "/a/bc" begins with the text "/a/b" but lies outside. The ".." is resolved first,
    // so "/a/b/../x" becomes "/a/x".
    EXPECT_TRUE(vx::IsInsideFolder("/a/b/c", "/a/b"));
    EXPECT_TRUE(vx::IsInsideFolder("/a/b", "/a/b/"));
    EXPECT_FALSE(vx::IsInsideFolder("/a/bc", "/a/b"));
    EXPECT_FALSE(vx::IsInsideFolder("/a/b/../x", "/a/b"));
    EXPECT_FALSE(vx::IsInsideFolder("", "/a"));
}

// The state folder on disk: "$XDG_STATE_HOME", else "~/.local/state"; every level private; a link
// or a folder open to others in the way, or a state folder open to others, gives none.
TEST(PrivateStateFolder, MadePrivateOnDiskAndRefusedWhereOthersCouldReach) {
    QTemporaryDir base;
    const QString state = base.path() + "/state", home = base.path() + "/home";
    struct Case {
        const char* what;
        bool stateSet;
        // Unlike in the table above, false here fails the test instead of skipping the case, since
        // none of these steps needs root.
        std::function<bool()> prepare;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"XDG_STATE_HOME", true, [] { return true; }, state + "/vx-a/b"},
        {"~/.local/state when it is not set", false, [] { return true; }, home + "/.local/state/vx-a/b"},
        {"a link in the place of a level", true,
         [&] {
             // The link sits at the last level, below a proper folder, so checking only the first
             // level would miss it.
             return QDir().mkpath(state + "/vx-a") &&
                    symlink(base.path().toLocal8Bit().constData(),
                            (state + "/vx-a/b").toLocal8Bit().constData()) == 0;
         },
         QString()},
        {"a level open to others", true,
         [&] {
             return QDir().mkpath(state + "/vx-a") &&
                    chmod((state + "/vx-a").toLocal8Bit().constData(), 0777) == 0;
         },
         QString()},
        {"a state folder open to others", true,
         [&] { return QDir().mkpath(state) && chmod(state.toLocal8Bit().constData(), 0777) == 0; },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state folder is removed and not made again here, so in the plain cases the code
        // under test has to create the whole path itself.
        QDir(state).removeRecursively();
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home));
        EnvSwap homeVar("HOME", home);
        EnvSwap stateHome("XDG_STATE_HOME", c.stateSet ? state : QString());
        ASSERT_TRUE(c.prepare());
        const QString chosen = vx::PrivateStateFolder("vx-a/b");
        EXPECT_EQ(chosen, c.expected);
        if (!chosen.isEmpty()) {
            EXPECT_EQ(ModeOf(chosen), 0700u);
            // The level in between, "vx-a", must be private as well, not just the last one.
            EXPECT_EQ(ModeOf(QFileInfo(chosen).path()), 0700u);
        }
    }
    // The first name would climb out of the state folder and the second names no folder in it, so
    // both are refused.
    EXPECT_TRUE(vx::PrivateStateFolder("../x").isEmpty());
    EXPECT_TRUE(vx::PrivateStateFolder("").isEmpty());
}
