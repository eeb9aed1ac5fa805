// The entry of the whiteboard program: one running instance, the hand-over of a second start's
// project file to it, the long-lived windows, the message loop.
#pragma once

#include <QString>

class TfrmCanvas;

// Runs the program; returns its exit code.
int RunScribora(int argc, char** argv);

// What a second start does when the mutex "Scribora 4" is taken: hands `firstArgument` to the
// running board (WM_COPYDATA code 1) when one exists. True when a board window was found.
bool HandOverToRunningBoard(const QString& firstArgument);

// Makes the board findable by other programs under its class name and routes their messages
// to its message table (WM_COPYDATA arrives with lParam pointing at the received copy).
void RegisterBoardWindow(TfrmCanvas& board);
