#pragma once

// The selection of the whole program (Singleton<PickContainer>): pick mode,
// hovered object, picked models and holes, keeping the objects' status bits
// in step with its lists. GUI thread only; no lock.

#include <functional>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "graph/Types.h"

namespace graph {

class HoleStructure;
class Model;
class Object;

class PickContainer
{
public:
    void setPickMode(const PickMode& mode) { m_pickMode = mode; }
    PickMode getPickMode() const { return m_pickMode; }
    void setHoverObject(std::shared_ptr<Object> object);
    std::shared_ptr<Object> hoverObject() const { return m_hoverObject; }
    // Carry a status bit to the other members of the model's group on the
    // current tray (propagate) or set it on the model itself.
    void setGroupStatus(const std::shared_ptr<Model>& model, RenderStatus bit, bool propagate);
    void unsetGroupStatus(const std::shared_ptr<Model>& model, RenderStatus bit, bool propagate);
    void addModel(std::shared_ptr<Model> model, bool propagate);
    void removeModel(std::shared_ptr<Model> model, bool propagate);
    bool clearModel();
    // Picked models on the current tray, in picking order.
    std::vector<std::shared_ptr<Model>> getModel() const;
    // All picked models, every tray.
    const std::vector<std::shared_ptr<Model>>& allModels() const { return m_models; }
    bramesh::AABB getModelAABB() const;
    void addHole(std::shared_ptr<HoleStructure> hole);
    void removeHole(std::shared_ptr<HoleStructure> hole);
    std::vector<std::shared_ptr<HoleStructure>>& holes() { return m_holes; }
    void reset();
    bool isChanged() const { return m_changed; }

private:
    bool isListed(const std::shared_ptr<Model>& model) const;
    void pickOne(const std::shared_ptr<Model>& model);
    void unpickOne(const std::shared_ptr<Model>& model);
    void applyToGroup(const std::shared_ptr<Model>& model, bool propagate,
                      const std::function<void(const std::shared_ptr<Model>&)>& apply);

    PickMode m_pickMode = PickMode::Single;
    std::shared_ptr<Object> m_hoverObject;
    bool m_changed = false;
    std::vector<std::shared_ptr<Model>> m_models;
    std::vector<std::shared_ptr<HoleStructure>> m_holes;
};

} // namespace graph
