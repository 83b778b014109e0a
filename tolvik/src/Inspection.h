#pragma once
// Inspection mode: the library inspects the input and the defect details are
// written as an inspection snapshot.

#include "halvane/halvane.h"
#include "tolvikwire/RepairWire.h"

#include <QString>

#include <cstdint>

namespace repairinspection {

// The worker's exit code.
int run(const repairwire::Mesh& mesh, const QString& outputPath, std::uint32_t budgetMs,
        RepairProgressCallback progress, void* user);

} // namespace repairinspection
