#pragma once

// What the model core asks of the scene's manipulation handler; the handler
// itself lives with the interactive scene objects.

namespace graph {

class Scene;

enum class DraggingMode : int { None = 0, Translating = 1, Rotating = 2, Scaling = 3 };

class ModelManipulation
{
public:
    virtual ~ModelManipulation() = default;
    virtual DraggingMode draggingMode() const = 0;
    virtual void setScene(Scene* scene) = 0;
};

} // namespace graph
