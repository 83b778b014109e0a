#pragma once

// The drag manipulator of the scene as the model core and the edit manager
// use it; the handler itself lives with the interactive scene objects. The
// drag operations do nothing here.

#include <QString>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace graph {

class Scene;

enum class DraggingMode : int { None = 0, Translating = 1, Rotating = 2, Scaling = 3 };

// One text shown during a drag.
struct TextInfo
{
    int x = 0;
    int y = 0;
    QString text;
    float color[3] = {0.0f, 0.0f, 0.0f};
};

class ModelManipulation
{
public:
    virtual ~ModelManipulation() = default;
    virtual DraggingMode draggingMode() const = 0;
    virtual void setScene(Scene* scene) = 0;

    virtual void setDraggingMode(const DraggingMode& /*mode*/) {}
    virtual void beginDrag(const bramesh::Vector2& /*point*/) {}
    virtual void drag(const bramesh::Vector2& /*point*/, bool /*vertical*/) {}
    virtual void endDrag() {}
    // Draws the manipulator (GUI thread, view's context current).
    virtual void render() {}
    // The rotation ring: which axis lies under a window point, and whether
    // the ring must be drawn again.
    virtual bool pickRotateAxis(const bramesh::Vector2& /*point*/, const bramesh::Matrix4& /*scale*/) { return false; }
    virtual bool needRereaderRotateCircle() const { return false; }
    virtual bool isRotateCircleShown() const { return false; }
    virtual void showRotateCircle() {}
    virtual void hideRotateCircle() {}
    // Shows the rotation ring again in the models' new pose.
    virtual void update() {}
    // The three live texts of the drag.
    virtual TextInfo textInfo(int /*index*/) const { return TextInfo{}; }
};

} // namespace graph
