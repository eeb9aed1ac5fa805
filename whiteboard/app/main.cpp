// Scribora: the whiteboard program.
#include "whiteboard/app/program_start.h"
#include "whiteboard/model/file_version.h"

// The version that saved projects carry and that the open checks them against.
VX_DECLARE_FILE_VERSION(4, 3, 0, 55)

int main(int argc, char** argv) {
    return RunScribora(argc, argv);
}
