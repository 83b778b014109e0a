#pragma once

// The halftoner's random sources: the rotation angles, the nozzle offsets of
// the layer files and the opacity draws. Seeded from the system's random
// device, so halftoning differs from run to run; seed() makes it repeatable.

#include <cstdint>
#include <random>

namespace Ambrine {

class HalftoneRandom {
public:
    HalftoneRandom();
    void seed(uint32_t value);

    // A fresh minimal-standard generator for one layer file's nozzle offset.
    std::minstd_rand fileGenerator();
    std::mt19937& opacity() { return m_opacity; }
    std::mt19937& angle() { return m_angle; }

private:
    std::mt19937 m_opacity;
    std::mt19937 m_angle;
    std::mt19937 m_fileSeeds;
    bool m_isSeeded = false;
};

} // namespace Ambrine
