#pragma once

#include <QString>

namespace Ambrine {
struct slicer_config_t;
}
struct DatMachine;

// The slicer profile arithmetic of a slice request: the machine's plate,
// dither from the smoothing setting, and the coarse estimate profile.
namespace SliceProfile {

// Plate width and height, the head's sweep (channels x channel height) and
// the pixel counts at the profile's resolution.
void applyMachine(Ambrine::slicer_config_t& cfg, const DatMachine& machine);
// 0 turns dither off; any other value is the dither coefficient.
void applySmooth(Ambrine::slicer_config_t& cfg, int smooth);
// 185 dpi across, one pass, flagged as an estimate.
void makeEstimate(Ambrine::slicer_config_t& cfg);

// The estimate's layer height: key "layerHeight" of the estimate settings
// file; missing or not a number gives 0.5, anything else is kept within
// 0.001..0.5 mm.
float estimateLayerHeight(const QString& estimateCfgPath);
float clampEstimateLayerHeight(float height);

} // namespace SliceProfile
