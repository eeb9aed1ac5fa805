// Scribora: the whiteboard program.
#include "whiteboard/shell/program_start.h"

int main(int argc, char** argv) {
    return RunScribora(argc, argv);
}
