// libFuzzer target of one mesh file reader, chosen by TES_FUZZ_FORMAT.

#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hlvfuzz::readOne(static_cast<hlvfuzz::Format>(TES_FUZZ_FORMAT), data, size);
    return 0;
}
