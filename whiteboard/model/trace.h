// TraceLine: a line for the developer on the debug output; nothing is shown to the user.
#pragma once

#include <QString>

void TraceLine(const QString& Text);
