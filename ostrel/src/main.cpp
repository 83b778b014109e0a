// Ostrel <task index> <parent pid> <voxel configuration> <image list> <image folder>
// Exit 0 on success; otherwise one line on stderr and a non-zero code.
#include "OstrelRun.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

// Ends the helper when the program that started it is gone: nobody would
// read its results, and it may hold much memory.
void checkParent(long long parent)
{
    if (static_cast<long long>(getppid()) != parent ||
        (kill(static_cast<pid_t>(parent), 0) != 0 && errno == ESRCH)) {
        std::fprintf(stderr, "Ostrel: parent process %lld is gone\n", parent);
        std::fflush(stderr);
        _exit(7);
    }
}

void watchParent(long long parent)
{
    for (;;) {
        checkParent(parent);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: Ostrel <task index> <parent pid> <voxel config> <image list> <image folder>\n");
        return 2;
    }
    bool ok = false;
    const long long parent = QString::fromLocal8Bit(argv[2]).toLongLong(&ok, 10);
    if (!ok || parent <= 0) {
        std::fprintf(stderr, "Ostrel: invalid parent process id %s\n", argv[2]);
        return 2;
    }
    checkParent(parent);
    std::thread(watchParent, parent).detach();
    QString error;
    const int status = ostrel::run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[3]),
                                   QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]), nullptr, &error);
    if (status != 0) {
        std::fprintf(stderr, "Ostrel: %s\n", error.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    std::fflush(stdout);
    return status;
}
