#pragma once

// The halftoner's random sources: the rotation angles, the nozzle offsets of
// the layer files and pass figures, and the opacity draws. Every layer file
// starts its generators afresh from the run's seed and the file's number, so
// a file's draws do not depend on which layers were halftoned before it or
// on which thread. The run's seed comes from the system's random device
// unless seed() fixed it.

#include <cstdint>
#include <random>

namespace Ambrine {

class HalftoneRandom {
public:
    HalftoneRandom();
    // Fixes the run's seed.
    void seed(uint64_t runSeed);
    uint64_t runSeed() const { return m_runSeed; }
    // Restarts every generator for one layer file.
    void startFile(int64_t fileNumber);

    // A minimal-standard generator for the layer file's nozzle offset.
    std::minstd_rand fileGenerator();
    std::mt19937& opacity() { return m_opacity; }
    std::mt19937& angle() { return m_angle; }
    // The nozzle offset of the pass figures.
    std::minstd_rand& pass() { return m_pass; }

private:
    uint64_t m_runSeed = 0;
    std::mt19937 m_opacity;
    std::mt19937 m_angle;
    std::mt19937 m_fileSeeds;
    std::minstd_rand m_pass;
};

} // namespace Ambrine
