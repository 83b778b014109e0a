/*
 * Hands the command line to runWorker and exits with its code.
 */
#include "WorkerRun.h"

int main(int argc, char** argv)
{
    return tolvik::runWorker(argc, argv);
}
