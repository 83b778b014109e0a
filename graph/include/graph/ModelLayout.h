#pragma once

// Tray layout: 2D footprint layouts over a list of maximal free rectangles,
// placement beside models that stay, and the 3D layout through the voxel
// packer. A layout object lives on its caller's stack for one operation.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/EditLayout.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/Types.h"

namespace packing3D {
class PackingPro;
class PackItem;
struct packResult_t;
} // namespace packing3D

namespace graph {

class Model;
class ModelGroup;

using ModelPtr = std::shared_ptr<Model>;
using ModelPtrs = std::vector<ModelPtr>;
using ProcessCB = ProgressCallback;

// An axis-aligned rectangle of the layout plane. In a free list key always
// equals minX.
struct Rectangle
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float key = -FLOAT_MAX;

    Rectangle() = default;
    Rectangle(float x0, float y0, float x1, float y1) : minX(x0), minY(y0), maxX(x1), maxY(y1), key(x0) {}

    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    // What is left of this free rectangle around the used one: left, right,
    // bottom and top strips, each spanning the whole free rectangle across.
    std::vector<Rectangle> minus(const Rectangle& used) const;
};

bool RectSortFunc(const Rectangle& a, const Rectangle& b);
// Tolerance orders (not strict weak orders): sort only with bramesh::introSort.
bool ModelSortSizeFunc(const ModelPtrs& a, const ModelPtrs& b);
bool ModelSortHighFunc(const ModelPtrs& a, const ModelPtrs& b);
bool ModelSortHighFunc1(const ModelPtr& a, const ModelPtr& b);

class ModelLayout
{
public:
    ModelLayout() = default;
    ModelLayout(float width, float depth, int channelCount, bramesh::Matrix4 scaleMatrix);
    ~ModelLayout();
    ModelLayout(const ModelLayout&) = delete;
    ModelLayout& operator=(const ModelLayout&) = delete;

    // --- free-rectangle list ---------------------------------------------------
    void splitRemainingRectangle(std::vector<Rectangle>& freeList, std::vector<Rectangle>& remnants,
                                 const Rectangle& used);
    void updateRemainingRectangle(std::vector<Rectangle>& freeList, const std::vector<Rectangle>& added);
    void removeSmallRectangle(std::vector<Rectangle>& freeList, const Rectangle& smallest,
                              const Rectangle& boundary);

    // --- 2D layouts ------------------------------------------------------------
    void makeMinAreaLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& allModels,
                           const ModelPtrs& toArrange, float spacing);
    void makeMinAreaLayout(std::map<ModelPtr, bramesh::Vector3>& result, std::vector<Rectangle>& freeList,
                           Rectangle& boundary, const std::vector<ModelPtrs>& groups, float spacing);
    std::vector<ModelPtrs> groupModels(const ModelPtrs& models);
    void initRemainRectangle(std::vector<Rectangle>& freeList, const std::vector<ModelPtrs>& allGroups,
                             const std::vector<ModelPtrs>& arrangeGroups, Rectangle& boundary, float spacing);
    void getFixedModels(const std::vector<ModelPtrs>& allGroups, const std::vector<ModelPtrs>& arrangeGroups,
                        std::vector<ModelPtrs>& fixed);

    void makeMinYLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& allModels,
                        const ModelPtrs& toArrange, float spacing);
    void initRemainRectangle(std::vector<std::vector<Rectangle>>& laneLists, std::vector<Rectangle>& overflow,
                             const std::vector<ModelPtrs>& allGroups, const std::vector<ModelPtrs>& arrangeGroups,
                             std::vector<Rectangle>& laneBounds, float spacing);

    void getOptimalPos(bramesh::Vector3& offset, const ModelPtrs& existing, const ModelPtrs& newModels,
                       float spacing);
    void makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& newModels,
                           const ModelPtrs& fixedModels, float spacing);

    float width = 0.0f;
    float depth = 0.0f;
    std::int32_t channelCount = 0;
    bramesh::Matrix4 scaleMatrix = bramesh::Matrix4::identity;
    packing3D::PackingPro* packer = nullptr;
    std::shared_ptr<packing3D::PackItem> currentItem;
    bool pickedOnly = false;
    std::unordered_map<ModelPtr, bool> inLayout;

private:
    // False when the scale matrix cannot be inverted (a scale factor near 0).
    bool scaleUsable() const;
    // Places a footprint that fits no free rectangle beside the boundary,
    // which grows; the extents decide the side.
    Rectangle placeOutside(std::vector<Rectangle>& freeList, Rectangle& boundary, float w, float h, float spacing,
                           float extentX, float extentY, float limitX, float limitY);
};

// Installs ModelLayout as the editing code's layout.
void installModelLayout();

} // namespace graph
