// main() of every test program. Widget tests share one application object for the whole
// run; leaving through _exit skips the static destructors, which would otherwise tear Qt's
// devices down after the application they belong to.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

void VxTestCleanup();

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    VxTestCleanup();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
