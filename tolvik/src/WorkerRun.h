#pragma once
// The repair worker's command line and run.

#include "tolvikwire/RepairWire.h"

#include <cstdint>
#include <vector>

namespace tolvik {

// The whole program: parses, watches, reads, repairs or inspects, writes;
// returns the exit code.
int runWorker(int argc, char** argv);

// Whether the mesh has one plain colour (copied into `color`): true when that
// candidate has four components in [0, 1].
bool uniformColor(const repairwire::Mesh& mesh, std::vector<float>& color);
// Bounding-box diagonal of the positions.
double diagonal(const repairwire::Mesh& mesh);

struct CoordinateNormalization {
    double centre[3] = {0, 0, 0};
    double scale = 1;

    // Centres the mesh and scales it by a power of two so that its diagonal
    // lies in [1024, 2048).
    void apply(repairwire::Mesh& mesh);
    void restore(repairwire::Mesh& mesh) const;
};

} // namespace tolvik
