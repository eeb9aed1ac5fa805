/*
 * Reads the limit once and writes it at most once, touching only the soft value.
 */
#include "openfiles.h"

#include <algorithm>

#include <sys/resource.h>

namespace vx::msg {

uint64_t RaiseOpenFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
    // RLIM_INFINITY is the largest rlim_t, so an unlimited hard limit gives 65536.
    const rlim_t wanted = std::min<rlim_t>(lim.rlim_max, kOpenFileLimitCeiling);
    if (lim.rlim_cur < wanted) {
        rlimit raised = lim;
        raised.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
    }
    return lim.rlim_cur;
}

} // namespace vx::msg
