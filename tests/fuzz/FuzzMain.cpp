// libFuzzer program for one group of entry points. It is started through a
// link named fuzz_<entry point>, and that name picks the entry point, so a
// finding is replayed as before: fuzz_<entry point> <input>.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const tes::fuzz::Target* g_target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string_view name = *argc > 0 ? (*argv)[0] : "";
    name.remove_prefix(name.find_last_of('/') + 1);  // npos + 1 is 0: no folder
    constexpr std::string_view prefix = "fuzz_";
    if (name.starts_with(prefix))
        name.remove_prefix(prefix.size());
    g_target = tes::fuzz::findIn(tes::fuzz::TES_FUZZ_GROUP(), std::string(name).c_str());
    if (!g_target) {
        // A program started under a wrong name must not pass on no input.
        std::fprintf(stderr, "fuzz: no entry point '%.*s' in this program; its entry points:", int(name.size()),
                     name.data());
        for (const tes::fuzz::Target& t : tes::fuzz::TES_FUZZ_GROUP())
            std::fprintf(stderr, " fuzz_%s", t.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return g_target->run(data, size);
}
