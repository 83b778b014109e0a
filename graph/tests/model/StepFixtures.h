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

// Where the colour styles of writeStyledAssemblyStep stand. The assembly is
// "Outer" holding "Inner" (which holds a 10 mm box "Box" at the origin) and
// a cylinder "Cyl" (radius 5, height 10) placed 30 mm along x.
enum class StepStyles
{
    None,          // no style anywhere
    SolidAndFace,  // Box red with its top face green, Cyl blue
    Shell,         // Box red, its shell green and its top face yellow
    Component,     // the instances of Box (in Inner) red and of Cyl blue
    Assembly,      // only the instance of Inner in Outer red
    Nearest,       // Inner's instance red, Box's instance green, Box's top
                   // face magenta; Cyl blue, its instance yellow
};
bool writeStyledAssemblyStep(const std::string& path, StepStyles styles);

} // namespace modeltest
