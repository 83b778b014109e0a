#pragma once

// The repair view's hole overlay: the boundary edges of every hole the
// inspection found (or the repair closed) as bright lines of constant
// screen width, and for the holes worth a callout a visible point next to
// the hole, confirmed by occlusion queries over the following frames. The
// scene draws it at the end of every frame with its context current.

#include <cstdint>
#include <memory>
#include <vector>

namespace graph {

class Model;
class Scene;

struct HoleAnnotation
{
    std::shared_ptr<Model> model;
    std::int32_t holeIndex = 0;
    std::int32_t holeValue = 0;
    bool repaired = false;
    float position[2] = {0.0f, 0.0f}; // window pixels, y upward
    float radius = 0.0f;               // pixels
    bool provisional = true;           // no query has confirmed a visible anchor yet
};

class DefectOverlay
{
public:
    using ModelPtrs = std::vector<std::shared_ptr<Model>>;

    static constexpr std::int64_t kUploadBudget = 786432;
    static constexpr int kQuerySlots = 24;
    static constexpr int kLabelDelayMs = 140;
    static constexpr std::size_t kHolesPerModel = 512;
    static constexpr std::size_t kCandidates = 128;

    DefectOverlay();
    ~DefectOverlay();
    DefectOverlay(const DefectOverlay&) = delete;
    DefectOverlay& operator=(const DefectOverlay&) = delete;

    void render(Scene& scene, const ModelPtrs& models);
    void clear();
    const std::vector<HoleAnnotation>& annotations() const;
    bool pending() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace graph
