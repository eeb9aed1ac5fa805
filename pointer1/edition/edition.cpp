/*
 * Supplies the two fixed configurations that the engine branches on. Each function builds its
 * object on the first call, which C++ makes thread-safe, and hands out that same constant object
 * from then on.
 */
#include "pointer1/edition/edition.h"

namespace vx::p1 {

const Edition& Edition::lucetra() {
    // Values are matched to the struct's fields by position, so the order here must follow the
    // declaration.
    static const Edition e{"Lucetra",
                           4,
                           2,
                           MonitorPolicy::ShareOrSplit,
                           TargetMargins::ScaledBySize,
                           true,
                           2,
                           true,
                           false,
                           msg::WM_P1_RECALIBRATE,
                           3,
                           false,
                           {1, 2, 7, 43},
                           "1, 2, 7, 43"};
    return e;
}

const Edition& Edition::orbelle() {
    // readsAllSettingRegs false and alwaysLensModel true belong together: a read-back then sets
    // model 0, and a recomputation solves that same lens model.
    static const Edition e{"Orbelle",
                           8,
                           4,
                           MonitorPolicy::OnePerMonitor,
                           TargetMargins::FixedOrCorner,
                           false,
                           3,
                           false,
                           true,
                           msg::WM_P1_RECALIBRATE_VISION,
                           4,
                           true,
                           {1, 0, 0, 43},
                           "1, 0, 0, 43"};
    return e;
}

} // namespace vx::p1
