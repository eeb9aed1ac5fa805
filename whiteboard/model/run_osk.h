// The on-screen keyboard for boards without a physical keyboard: started from the places that
// take text, ended only when this program started it.
#pragma once

#include <QString>

// The keyboard program: VANTORIX_OSK when set, else the settings' OskProgram, else "onboard".
QString OskProgram();

// Starts the keyboard program unless one of that name runs already. False when it is neither
// running nor could be started (no keyboard installed): the text can still be typed.
bool RunOsk();

// Ends the keyboard when this program started it; a keyboard the user started stays.
void CloseOsk();
