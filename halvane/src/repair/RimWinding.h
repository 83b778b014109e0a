#pragma once

// Faces beside a hole's rim wound against the sheet they lie in, as a scan
// comes whose faces round a hole were turned. A hole's fill takes its
// winding from a face on its rim and its checks read the folds against the
// faces there, so such faces are turned before any hole is filled: the fill
// and its cut-back then work as on a rim wound like the rest.

#include "MeshData.h"

#include <cstddef>

namespace hlv::detail {

// Turns every piece of faces wound against the rest of its sheet (the faces
// joined across edges of exactly two faces) that holds fewer faces than the
// rest and has a face on an open edge. A sheet that cannot be wound one way
// throughout, or whose two windings hold as many faces, is left alone.
// Returns the faces turned.
std::size_t turnReversedRimFaces(MeshData& mesh);

} // namespace hlv::detail
