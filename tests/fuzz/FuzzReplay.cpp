// Replays files through one entry point in any build, one process per run:
// fuzz_replay <entry point> <file>... Prints each file's outcome and the
// process's peak resident memory, so a reader's memory for an input can be
// read off without the fuzz build.
#include "FuzzTargets.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    const tes::fuzz::Target* target = argc > 1 ? tes::fuzz::find(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay <entry point> <file>...; entry points:");
        std::size_t count = 0;
        const tes::fuzz::Target* all = tes::fuzz::targets(count);
        for (std::size_t i = 0; i < count; ++i)
            std::fprintf(stderr, " %s", all[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be opened\n", argv[i]);
            return 2;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::printf("%s: read\n", argv[i]);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld KB\n", usage.ru_maxrss);
    return 0;
}
