// libFuzzer program for one entry point, chosen at build time with the group
// it belongs to (the only one of them the program links).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const tes::fuzz::Target* target = tes::fuzz::findIn(tes::fuzz::TES_FUZZ_GROUP(), TES_FUZZ_TARGET);
    return target ? target->run(data, size) : 0;
}
