// The window's messages as the main dialog receives them: registration, desktop mode, and key
// actions passed on once at their release.
#include "pointer2/app/message_filter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx::p2;

namespace {

// Every case ends in 3049, which serves as the release: it sends the pending action once and
// leaves nothing pending. So 3040, 3049, 3049 sends 3040 a single time, and a lone 3049 sends
// nothing.
TEST(MessageFilter, KeyActionsGoOnOnceAtTheirRelease) {
    struct Case {
        std::vector<vx::msg::UINT> messages;
        std::vector<uint> passed;
    };
    // In the second row 3042 leaves 3040 pending, and in the last row 1234 is not taken as a key
    // action.
    const Case cases[] = {
        {{3040, 3049}, {3040}},
        {{3040, 3042, 3049}, {3040}},
        {{3049}, {}},
        {{3040, 3049, 3049}, {3040}},
        {{3051, 3049, 3045, 3049}, {3051, 3045}},
        {{3050, 3049}, {3050}},
        {{1234, 3049}, {}},
    };
    for (const Case& c : cases) {
        // A fresh filter for each row keeps an action left pending by one row out of the next.
        Lucetra2MessageFilter filter;
        std::vector<uint> passed;
        QObject::connect(&filter, &Lucetra2MessageFilter::keyActionSend,
                         [&](uint a) { passed.push_back(a); });
        for (vx::msg::UINT m : c.messages)
            EXPECT_FALSE(filter.winEventFilter(m, 0, 0));
        EXPECT_EQ(passed, c.passed) << c.messages.size() << " messages starting " << c.messages.front();
    }
}

TEST(MessageFilter, RegistrationAndDesktopMode) {
    Lucetra2MessageFilter filter;
    std::vector<std::pair<quint64, bool>> got;
    QObject::connect(&filter, &Lucetra2MessageFilter::eventData,
                     [&](quint64 target, bool intel) { got.emplace_back(target, intel); });
    filter.winEventFilter(vx::msg::WM_POINTER_REGISTER, 77, 5);
    // The 99 is not reported: the expected target is 0, while registration passes its 77 through.
    filter.winEventFilter(vx::msg::WM_INTELLIGENT_STYLE, 99, 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(quint64(77), true));
    EXPECT_EQ(got[1], std::make_pair(quint64(0), false));
}

} // namespace
