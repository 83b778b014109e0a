// libFuzzer program for one entry point, chosen at build time.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const tes::fuzz::Target* target = tes::fuzz::find(TES_FUZZ_TARGET);
    return target ? target->run(data, size) : 0;
}
