#pragma once

// Scales the picked models to the largest size at which they and their
// support margins fit the printable volume, centred on the plate and
// standing on it. Prepared and executed before it is recorded (run false);
// undo and redo restore exact snapshots.

#include <vector>

#include "graph/SupportBoundary.h"
#include "graph/TransformCommands.h"

namespace graph {

class ScaleMaximizeCommand : public ScaleCommandBase
{
public:
    // A negative margin becomes 0.01.
    ScaleMaximizeCommand(const ModelList& models, const bramesh::Vector3& volume, bool uniform, float margin);
    // Finds the factors; changes no model. False when nothing fits.
    bool prepare(const SupportBoundary& boundary);
    // Applies them, backing off until the result fits; false leaves the
    // models, their dirty flags and the document's modified flag as before.
    bool execute();
    void start() override;
    void cancel() override;

    const bramesh::Vector3& scaleFactors() const { return factors; }

private:
    bramesh::AABB boxFor(const bramesh::Vector3& f) const;
    bool fits(const bramesh::AABB& box) const;
    void restore(const std::vector<Model::TransformState>& states);

    bool uniform;
    float margin;
    bramesh::Vector3 volume;
    bramesh::Vector3 factors{1.0f, 1.0f, 1.0f};
    std::vector<bramesh::Vector3> offsets;
    SupportBoundary boundary;
    std::vector<Model::TransformState> beforeStates;
    std::vector<Model::TransformState> afterStates;
};

} // namespace graph
