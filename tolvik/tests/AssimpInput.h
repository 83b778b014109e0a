#pragma once
// Model files read through assimp into the wire mesh the main program would
// hand over: world positions, corner UVs (v up), corner colours, face
// materials with their colours and decoded images (first row at the top).

#include "tolvikwire/RepairWire.h"

#include <string>

namespace tolviktest {

bool readModel(const std::string& path, repairwire::Mesh& mesh);

// Colour of a material's image at (u, v), nearest texel, repeat wrap.
void sampleTexture(const repairwire::Material& material, double u, double v, float rgba[4]);

} // namespace tolviktest
