#pragma once

// Result record of every pick in the scene. A copy shares the two pointers.

#include <cstdint>
#include <limits>
#include <memory>

#include "bramesh/Triangle.h"
#include "bramesh/Vector3.h"

namespace graph {

class Model;
class Object;

inline constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
inline constexpr float FLOAT_MIN = -FLOAT_MAX;

struct PickInfo
{
    int kind = 0; // the scene sets 1 for a model
    std::shared_ptr<Model> model;
    std::shared_ptr<Object> object; // the hole or label hit, when one was
    bramesh::Vector3 hitPoint;
    bramesh::Vector3 hitNormal;
    bramesh::Triangle triangle;
    bramesh::Triangle secondTriangle; // room for callers; no model pick fills it
    std::uint32_t values[2] = {0, 0}; // likewise
    int faceIndex = -1;
    float distance = FLOAT_MAX;
};

} // namespace graph
