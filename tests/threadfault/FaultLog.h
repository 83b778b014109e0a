#pragma once
// For the fault libraries preloaded into programs under test: one line with
// the number of a counted call appended to the file the environment variable
// `variable` names, so a test can learn how many calls a run makes. Written
// with plain system calls only, as it runs inside thread starts and
// allocations.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace faultlog {

inline void note(const char* variable, long call)
{
    const char* log = std::getenv(variable);
    if (!log || !*log)
        return;
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + call % 10);
        call /= 10;
    } while (call > 0);
    char line[32];
    int n = 0;
    while (d > 0)
        line[n++] = digits[--d];
    line[n++] = '\n';
    const ssize_t written = write(fd, line, static_cast<unsigned long>(n));
    (void)written;
    close(fd);
}

} // namespace faultlog
