/*
 * Hashes the run seed with a file number into one base, then seeds four generators from it, so
 * startFile with the same pair restarts identical sequences. seed must come before startFile, as
 * it resets to file 0.
 */
#include "color/HalftoneRandom.h"

namespace Ambrine {

namespace {

// Yields 1 to 2147483646: a multiplicative generator would stick at state zero, so 2147483647,
// which reduces to 0, becomes 1.
uint32_t minstdSeed(uint64_t v)
{
    const uint32_t s = uint32_t(v % 2147483647u);
    return s == 0 ? 1u : s;
}

// splitmix64: neighbouring file numbers give unrelated seeds.
uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

HalftoneRandom::HalftoneRandom()
{
    std::random_device rd;
    seed(uint64_t(rd()) << 32 | rd());
}

void HalftoneRandom::seed(uint64_t runSeed)
{
    m_runSeed = runSeed;
    startFile(0);
}

void HalftoneRandom::startFile(int64_t fileNumber)
{
    const uint64_t base = mix(m_runSeed ^ mix(uint64_t(fileNumber)));
    m_opacity.seed(uint32_t(mix(base + 1)));
    m_angle.seed(uint32_t(mix(base + 2)));
    m_fileSeeds.seed(uint32_t(mix(base + 3)));
    m_pass.seed(minstdSeed(mix(base + 4)));
}

std::minstd_rand HalftoneRandom::fileGenerator() { return std::minstd_rand(minstdSeed(m_fileSeeds())); }

} // namespace Ambrine
