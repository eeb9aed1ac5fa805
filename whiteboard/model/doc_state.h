// The open document: its kind (0 new, 1 opened from a file), file name and modified flag.
#pragma once

#include <QString>

struct TDocState {
    int Kind = 0;
    QString FileName;
    bool Modified = false;
};

extern TDocState DocState;
