#pragma once
// The worker's shared records that the repair passes build on: wire meshes,
// shell analysis, the triangle primitives and the defect query.
#include "MeshQuery.h"
#include "Projection.h"
#include "tolvikwire/MeshShells.h"
#include "tolvikwire/RepairWire.h"
