#include "color/HalftoneRandom.h"

namespace Ambrine {

namespace {

uint32_t minstdSeed(uint32_t v)
{
    const uint32_t s = v % 2147483647u;
    return s == 0 ? 1u : s;
}

} // namespace

HalftoneRandom::HalftoneRandom()
{
    std::random_device rd;
    m_opacity.seed(rd());
    m_angle.seed(rd());
}

void HalftoneRandom::seed(uint32_t value)
{
    m_opacity.seed(value);
    m_angle.seed(value + 1);
    m_fileSeeds.seed(value + 2);
    m_isSeeded = true;
}

std::minstd_rand HalftoneRandom::fileGenerator()
{
    if (m_isSeeded)
        return std::minstd_rand(minstdSeed(m_fileSeeds()));
    std::random_device rd;
    return std::minstd_rand(minstdSeed(rd()));
}

} // namespace Ambrine
