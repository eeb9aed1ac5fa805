#include "winmsg.h"

#include "platform/winmsg/msgfolder.h"
#include "platform/winmsg/transport.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace vx::msg {

namespace detail {

// The routing between a window of this program (direct) and one of another (its socket).
struct HostAccess {
    static bool Post(MessageHost* host, const Message& m) { return host->PostLocal(m); }
    static std::optional<LRESULT> Send(MessageHost* host, const Message& m, int timeoutMs) {
        return host->SendLocal(m, timeoutMs);
    }
    static WaitServer* Server(MessageHost* host) { return host ? host->ServerForThisThread() : nullptr; }
};

} // namespace detail

namespace {

struct Target {
    QString folder;
    QString socketName;
    QByteArray socketPath;
    std::chrono::steady_clock::time_point postChecked; // when a post last found the entry there
};

// A post within this time of the last post that found the window's entry skips the check: a
// stream of pen moves then costs no file look-up per move. (A window removed meanwhile drops
// those posts, as one removed just after a post would.)
constexpr std::chrono::milliseconds kPostRecheck{1};

// Where each window's program listens, remembered so that a stream of posts reads no files;
// the entry file is still checked to exist, so an unregistered window is not reached.
std::mutex gTargetsMutex;
std::unordered_map<HWND, Target> gTargets;

std::optional<Target> Resolve(HWND hwnd, const QString& folder, bool forPost) {
    if (folder.isEmpty()) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    if (forPost) {
        std::lock_guard lock(gTargetsMutex);
        auto it = gTargets.find(hwnd);
        if (it != gTargets.end() && it->second.folder == folder &&
            now - it->second.postChecked < kPostRecheck)
            return it->second;
    }
    const bool exists = WindowEntryExists(folder, hwnd);
    std::lock_guard lock(gTargetsMutex);
    auto it = gTargets.find(hwnd);
    if (!exists) {
        if (it != gTargets.end()) gTargets.erase(it);
        return std::nullopt;
    }
    if (it == gTargets.end() || it->second.folder != folder) {
        const auto e = ReadWindowEntry(folder, hwnd);
        if (!e) return std::nullopt;
        it = gTargets
                 .insert_or_assign(
                     hwnd, Target{folder, e->socketName, (folder + '/' + e->socketName).toLocal8Bit(), {}})
                 .first;
    }
    if (forPost) it->second.postChecked = now;
    return it->second;
}

void Forget(HWND hwnd) {
    std::lock_guard lock(gTargetsMutex);
    gTargets.erase(hwnd);
}

void AfterFailure(HWND hwnd, const Target& t, detail::Outcome outcome) {
    if (outcome == detail::Outcome::PeerGone) {
        ForgetPeer(t.folder, t.socketName);
        Forget(hwnd);
    }
}

QString FolderFor(MessageHost* host) {
    return host ? host->Folder() : MessageFolder();
}

std::optional<LRESULT> Send(HWND hwnd, const Message& m, const CopyData* data, int timeoutMs) {
    MessageHost* host = MessageHost::Instance();
    if (host && host->IsLocalWindow(hwnd)) return detail::HostAccess::Send(host, m, timeoutMs);
    const auto t = Resolve(hwnd, FolderFor(host), false);
    if (!t) return std::nullopt;
    Frame f;
    f.target = hwnd;
    f.message = m.message;
    f.wParam = m.wParam;
    f.lParam = m.lParam;
    if (data) f.copyData = *data;
    const auto r =
        detail::SendFrame(t->socketPath, std::move(f), timeoutMs, detail::HostAccess::Server(host));
    if (r.outcome != detail::Outcome::Ok) {
        AfterFailure(hwnd, *t, r.outcome);
        return std::nullopt;
    }
    if (r.reply.status == ReplyStatus::NoWindow) {
        Forget(hwnd);
        return std::nullopt;
    }
    return r.reply.lParam;
}

} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == 0 || message == WM_COPYDATA) return false;
    MessageHost* host = MessageHost::Instance();
    const Message m{hwnd, message, wParam, lParam, nullptr};
    if (host && host->IsLocalWindow(hwnd)) return detail::HostAccess::Post(host, m);
    const auto t = Resolve(hwnd, FolderFor(host), true);
    if (!t) return false;
    Frame f;
    f.target = hwnd;
    f.message = message;
    f.wParam = wParam;
    f.lParam = lParam;
    const auto r = detail::PostFrame(t->socketPath, f, kPostWaitMs, detail::HostAccess::Server(host));
    if (r.outcome != detail::Outcome::Ok) AfterFailure(hwnd, *t, r.outcome);
    return r.outcome == detail::Outcome::Ok;
}

std::optional<LRESULT> SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs) {
    if (hwnd == 0 || message == WM_COPYDATA) return std::nullopt;
    return Send(hwnd, Message{hwnd, message, wParam, lParam, nullptr}, nullptr, timeoutMs);
}

std::optional<LRESULT> SendCopyData(HWND hwnd, WPARAM wParam, const CopyData& data, int timeoutMs) {
    if (hwnd == 0 || data.data.size() > kMaxCopyDataBytes) return std::nullopt;
    return Send(hwnd, Message{hwnd, WM_COPYDATA, wParam, 0, &data}, &data, timeoutMs);
}

} // namespace vx::msg
