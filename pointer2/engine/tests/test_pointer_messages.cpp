// The registration handshake and key actions arrive through the message layer.
#include "platform/winmsg/winmsg.h"
#include "pointer2/engine/pointer_messages.h"
#include "pointer2/engine/tests/engine_rig.h"

#include <gtest/gtest.h>

using namespace vx::p2;
using namespace vx::msg;
using p2test::EngineRig;

namespace {

TEST(PointerMessages, HandshakeAndKeyActionsThroughTheMessageLayer) {
    EngineRig rig;
    MessageHost host;
    const HWND self = registerPointerWindow(host, *rig.engine, QStringLiteral("Lucetra2Dialog"));
    ASSERT_NE(self, 0u);
    ASSERT_TRUE(host.IsListening());
    const HWND found = FindWindow(QString(), QString::fromLatin1(TITLE_LUCETRA2));
    ASSERT_EQ(found, self);

    // The board registers with lParam 1 (desktop mode); the toolbar later turns desktop mode off.
    ASSERT_TRUE(PostMessage(found, WM_POINTER_REGISTER, 777, 1));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.engine->eventTarget() == 777u; }, 5));
    EXPECT_TRUE(rig.engine->desktopMode());
    ASSERT_TRUE(PostMessage(found, WM_INTELLIGENT_STYLE, 999, 0));
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.engine->desktopMode(); }, 5));
    EXPECT_EQ(rig.engine->eventTarget(), 777u);
    // A registration without a window keeps the target.
    ASSERT_TRUE(PostMessage(found, WM_POINTER_REGISTER, 0, 1));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.engine->desktopMode(); }, 5));
    EXPECT_EQ(rig.engine->eventTarget(), 777u);

    // Key action 3051 switches the pen output off and on.
    ASSERT_TRUE(PostMessage(found, 3051, 0, 0));
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.engine->outputEnabled(); }, 5));
    // Ceiling and rear mounting by key.
    ASSERT_TRUE(PostMessage(found, 3046, 0, 0));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.link.config.settings().CheckRear; }, 5));
    EXPECT_FALSE(rig.link.config.settings().CheckCeiling);
    host.UnregisterWindow(self);
}

TEST(PointerMessages, KeyCalibrationWithoutUnitsAnswersNotStarted) {
    EngineRig rig;
    std::vector<bool> answers;
    QObject::connect(rig.engine.get(), &lucetra2maincontrol::resultKeySendToPJStart,
                     [&](bool wait) { answers.push_back(wait); });
    Message m;
    m.message = 3041;
    ASSERT_TRUE(handlePointerMessage(m, *rig.engine));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(rig.engine->readerMode(), readermode::Idle);
    m.message = 1234;
    EXPECT_FALSE(handlePointerMessage(m, *rig.engine));
}

} // namespace
