#pragma once

// The scene's directional light record; the scene reads and writes it.

#include "bramesh/Vector3.h"
#include "graph/Color.h"

namespace graph {

class Scene;

class Light
{
public:
    explicit Light(Scene* scene) : scene(scene) {}

    bool enabled = true;
    Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Color diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    Color specular{0.0f, 0.0f, 0.0f, 1.0f};
    bramesh::Vector3 direction;
    bramesh::Vector3 auxVector;
    Scene* scene;
};

} // namespace graph
