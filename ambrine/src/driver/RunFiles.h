#pragma once

// What a run takes from its input files beyond their content, and what it
// clears from its output folder before it writes there.

#include <QString>

#include <cstdint>

namespace Ambrine {

struct opt_data_t;

// The halftoning seed of a run without AMBRINE_SEED: drawn from a digest of
// what the job's files hold (the job file or the model files with their
// options, the configuration, the colour resources and the precomputed layer
// images), never of their paths, so the same job gives the same layer files
// and ink figures on every run and from every folder.
uint64_t jobSeed(const opt_data_t& options);

// Removes what an earlier run left in `outputDir`: layer files (cm-N.tzl),
// half-packed archives (cm-N.zip.part) and archives at or past `fileCount`
// (cm-N.zip). Archives below `fileCount` are left to be replaced one by one.
// Only regular files are removed, never links or folders. Returns the
// number of files removed.
int removeLeftovers(const QString& outputDir, int fileCount);

} // namespace Ambrine
