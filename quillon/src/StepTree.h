#pragma once
// Internal: the tessellated tree in plain C++ containers before it is copied
// into the C records handed to the caller. No OpenCASCADE types here.

#include <array>
#include <string>
#include <vector>

namespace quillon {

struct Face
{
    bool hasColor = false;
    std::array<float, 4> rgba{0.f, 0.f, 0.f, 1.f};
    std::vector<float> xyz;        // three floats per vertex
    std::vector<int> corners;      // three per triangle
};

struct Solid
{
    std::string name;
    std::vector<Face> faces;
};

struct Component
{
    std::string name;
    std::vector<Solid> solids;
    std::vector<Component> children;
};

using StageFn = void (*)(int stage, float fraction, void* user);

// Reads, transfers and tessellates a STEP file; false when nothing could be
// read, with `why` the reason as the user may be shown it. Throws nothing.
bool readStepTree(const std::string& path, const std::string& codePage, float linearDeflection,
                  float angularDeflection, StageFn stage, void* user, Component& root, std::string& why);

// A message of OpenCASCADE's as one plain line: its "**** ERR StepFile :"
// frame and the blanks around it taken off.
std::string plainMessage(const std::string& message);

} // namespace quillon
