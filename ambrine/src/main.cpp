#include "driver/OptParser.h"

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Idle OpenMP threads must sleep rather than spin: the engine runs many
    // short parallel loops from several threads at once, and one team's
    // spinning takes the cores the others need. The OpenMP runtime reads its
    // policy before main, so a start without one starts again with it (the
    // same process, arguments and folder). A policy the user set is kept; if
    // the program cannot be started again it runs on as it is.
    if (!std::getenv("OMP_WAIT_POLICY") && setenv("OMP_WAIT_POLICY", "passive", 1) == 0)
        execv("/proc/self/exe", argv);
    // One malloc arena for every thread. The layer images and colour trees
    // are freed on one thread and made again on another; with an arena per
    // thread the freed memory waits in the wrong arena, and the engine grew
    // to twice its size unless it handed every arena back after each colour
    // cell (madvise calls and page faults by the ten thousand).
    mallopt(M_ARENA_MAX, 1);
    return Ambrine::runEngine(argc, argv);
}
