// ScriboraPlayer: the lesson player.
#include "player/shell/player_instance.h"
#include "whiteboard/model/file_version.h"

// The version the player reports in its options window and to the update check.
VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

int main(int argc, char** argv) {
    return RunScriboraPlayer(argc, argv);
}
