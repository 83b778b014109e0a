#pragma once

// Jobs whose memory grows in the ways the engine must plan for, made at run
// time (tests and the memory-limits benchmark): many small vertex-coloured
// spheres over the raster, whose colour points are made while the layers
// are drawn; a flat textured plate; a dense bumpy ellipsoid as binary STL.
// All of them centred on the raster.

#include "JobFile.h"

#include <QByteArray>

#include <string>

namespace enginetest {

// The shipped profile `profile` with layers of `layerHeight` mm over a
// 60 x 40 mm raster at its own resolution: a quick run with its colour voxels.
std::string smallRasterProfile(const std::string& profile, const char* layerHeight = "0.05");

// An icosphere of `subdivisions` (3: 1,280 faces) and `diameter` mm resting
// on z = 0 at (cx, cy); vertex colours from the position when `coloured`,
// else one solid colour.
JobMesh sphereMesh(float diameter, float cx, float cy, int subdivisions, bool coloured);

// `coloured` + `solid` spheres of `diameter` mm on a grid `pitch` mm apart,
// centred on the origin, as a job with the configuration text `config`. The
// coloured ones share one mesh, placed by their entries.
QByteArray spheresJob(const std::string& config, int coloured, int solid, float diameter, float pitch);

// A `w` x `d` x `h` mm plate centred on the origin, its top textured with a
// `texture` x `texture` picture of varied colours.
QByteArray texturedPlateJob(const std::string& config, float w, float d, float h, int texture);

// A closed ellipsoid of `sx` x `sy` x `sz` mm with a bumpy surface, resting on
// z = 0 and centred on the origin, of 2 * (rings - 1) * segments faces.
QByteArray bumpyEllipsoidStl(float sx, float sy, float sz, int rings, int segments);

} // namespace enginetest
