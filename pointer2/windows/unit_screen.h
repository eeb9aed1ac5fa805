// Full-screen windows of one camera unit: the unit's screen as the window's place.
#pragma once

class QWidget;

namespace vx::p2 {

// Frameless, on top of everything, covering unit `unit`'s screen (screens ordered by their left
// edge); a negative unit gives the window no size at all.
void coverUnitScreen(QWidget& window, int unit);

} // namespace vx::p2
