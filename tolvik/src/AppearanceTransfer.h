#pragma once
// Gives a rebuilt mesh back the source's look: corner UVs and colours, face
// materials and the uniform colour, from the nearest source surface.

#include "ComponentUnion.h"
#include "ProjectionSurface.h"

#include <functional>

namespace repairappearance {

// True when the target's appearance is set; false when stopped (the target
// may be partly written).
bool transfer(const repairwire::Mesh& source, repairwire::Mesh& target, const std::function<bool(double)>& progress,
              TransferStats* stats, double distanceBound, bool copyMaterials, const ProjectionGuide* guide);

} // namespace repairappearance
