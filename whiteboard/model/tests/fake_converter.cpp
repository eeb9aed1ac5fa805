// Stand-in for a console converter in the runner's tests: writes TEXT to standard output (or
// standard error) in writes of CHUNK bytes with a pause between them, so that the reader sees
// lines split across and merged within reads; then optionally closes its output and lingers.
//   vx_fake_converter [--chunk N] [--pause-us N] [--stderr] [--exit N] [--linger-ms N]
//                     [--pidfile PATH] TEXT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    size_t chunk = 1 << 20;
    long pauseUs = 0, lingerMs = 0;
    int exitCode = 0, fd = 1;
    const char* pidfile = nullptr;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--chunk" && i + 1 < argc)
            chunk = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--pause-us" && i + 1 < argc)
            pauseUs = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--exit" && i + 1 < argc)
            exitCode = std::atoi(argv[++i]);
        else if (a == "--linger-ms" && i + 1 < argc)
            lingerMs = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--pidfile" && i + 1 < argc)
            pidfile = argv[++i];
        else if (a == "--stderr")
            fd = 2;
        else
            text = a;
    }
    if (pidfile) {
        if (FILE* f = std::fopen(pidfile, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(getpid()));
            std::fclose(f);
        }
    }
    if (chunk == 0) chunk = 1;
    for (size_t pos = 0; pos < text.size(); pos += chunk) {
        const size_t n = std::min(chunk, text.size() - pos);
        if (write(fd, text.data() + pos, n) < 0) return 99;
        if (pauseUs > 0) usleep(static_cast<useconds_t>(pauseUs));
    }
    if (lingerMs > 0) {
        close(1);
        close(2);
        usleep(static_cast<useconds_t>(lingerMs * 1000));
    }
    return exitCode;
}
