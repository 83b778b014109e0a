#pragma once
// Writes STEP fixtures with OpenCASCADE, so the STEP tests read files that a
// real CAD kernel wrote rather than hand-made text.

#include <string>

namespace modeltest {

// A 10 x 20 x 30 box named "Box" coloured (0.8, 0.2, 0.1).
bool writeColouredBoxStep(const std::string& path, const std::string& utf8Name = "Box");
// An assembly "Pair" of two boxes named "A" (red) and "B" (blue); B is placed
// 50 mm along x.
bool writeAssemblyStep(const std::string& path);

} // namespace modeltest
