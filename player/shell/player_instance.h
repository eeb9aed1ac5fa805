// The lesson player's program entry: one running instance, the hand-over of a second start's
// lesson to it, and the main window made findable by the other programs.
#pragma once

#include <QString>

class TfrmPlayerMain;

// Runs the program; returns its exit code.
int RunScriboraPlayer(int argc, char** argv);

// What a second start does when the mutex "Scribora Player 4" is taken: sends the running
// player's main window the first argument (WM_COPYDATA code 0, a 512-byte buffer). False when
// no player window was found.
bool HandOverToRunningPlayer(const QString& FirstArgument);

// Registers the main window as "TfrmPlayerMain" with the message layer and routes the messages
// of other programs to its message table.
void RegisterPlayerWindow(TfrmPlayerMain& Window);
