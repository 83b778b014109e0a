#pragma once

// What a run takes from its input files beyond their content, and what it
// clears from its output folder before it writes there.

#include "utils/ImageList.h"

#include <QString>

#include <cstdint>

namespace Ambrine {

struct model_data_t;
struct opt_data_t;
struct slicer_config_t;

// The halftoning seed of a run without AMBRINE_SEED: drawn from a digest of
// what decides the printed result, as the run has read it: the configuration's
// values, the models in order (their meshes or contours, placement, colours,
// materials and texture pixels), the colour resources and, where the run uses
// them (`images` and `boxes`, else null), the precomputed layer images. Never
// of paths nor of what a job file holds that the engine does not read (its
// pictures, print information and names), nor of whether equal meshes or
// textures are shared or copied, so the same job gives the same layer files
// and ink figures on every run, from every folder and whatever the main
// program wrote beside the models, and a scene's estimate report (copies)
// draws as its saved job (shared).
uint64_t jobSeed(const slicer_config_t& config, const model_data_t& models, const opt_data_t& options,
                 const ImageMap* images = nullptr, const BoxMap* boxes = nullptr);

// Removes what an earlier run left in `outputDir`: layer files (cm-N.tzl),
// half-packed archives (cm-N.zip.part) and archives at or past `fileCount`
// (cm-N.zip). Archives below `fileCount` are left to be replaced one by one.
// Only regular files are removed, never links or folders. Returns the
// number of files removed.
int removeLeftovers(const QString& outputDir, int fileCount);

} // namespace Ambrine
