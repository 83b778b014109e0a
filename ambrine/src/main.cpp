#include "driver/OptParser.h"

#include <cstdlib>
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
    return Ambrine::runEngine(argc, argv);
}
