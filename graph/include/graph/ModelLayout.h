#pragma once

// Tray layout: 2D footprint layouts over a list of maximal free rectangles,
// placement beside models that stay, and the 3D layout through the voxel
// packer. A layout object lives on its caller's stack for one operation.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/EditLayout.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/Types.h"

namespace bramesh {
class Mesh;
}

namespace packing3D {
class PackingPro;
class PackItem;
struct packResult_t;
enum PACKORDER : std::int32_t;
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

// The parameters of one 3D layout or packing run.
struct DatPackingPara
{
    bool pickedOnly = false;
    bool secondFlag = false;
    bool thirdFlag = false;
    float partInterval = 1.0f;
    float firstParam = 1.0f;
    float secondParam = 1.0f;
    float packHeight = 100.0f;
    bool fourthFlag = false;
    std::int32_t iterations = 0;
    bramesh::AABB region = bramesh::AABB::zero;
    PackingNozzleCnt nozzleCnt = PackingNozzleCnt::None;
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
    // The free list of the occupied rectangle with the boxes cut out, in
    // their order, as getOptimalPos builds it.
    std::vector<Rectangle> freeRectanglesAround(const Rectangle& occupied, const std::vector<bramesh::AABB>& boxes);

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

    // --- 3D layout -------------------------------------------------------------
    // Lays the models out through the voxel packer, applies the result and
    // records it as one undoable command (GUI thread).
    void Auto3DLayout(ModelPtrs& models, float interval, bool pickedOnly, LayoutMethod method,
                      const bramesh::AABB& region, ProcessCB cb, void* user);
    // Computes only: the new full matrix of every model of the run (empty
    // when the run changes nothing); touches no model, selection or command.
    // Exceptions leave it with nothing applied.
    std::map<ModelPtr, bramesh::Matrix4> compute3DLayout(ModelPtrs models, float interval, bool pickedOnly,
                                                         LayoutMethod method, const bramesh::AABB& region,
                                                         ProcessCB cb, void* user);
    // Models of the run the layout took out of the selection.
    const ModelPtrs& unpickedModels() const { return m_unpicked; }
    // Whether the last run found a layout but kept the models where they
    // were, since it would have left fewer of them on the tray and clear.
    bool keptPlacement() const { return m_kept; }
    void make3DLayout2(ModelPtrs& models, float interval, bool pickedOnly, const bramesh::AABB& region, ProcessCB cb,
                       void* user);
    void make3DLayout_MinY2(ModelPtrs& models, float interval, bool pickedOnly, ProcessCB cb, void* user);

    void getPackingIDMapForPicked(std::map<int, packingModelAttr>& idMap, ModelPtrs& models,
                                  std::map<int, std::vector<int>>& groupMap, bramesh::AABB& area,
                                  ModelPtrs& substitutes);
    void getPackItems(std::vector<std::shared_ptr<packing3D::PackItem>>& items, std::map<int, packingModelAttr>& idMap,
                      const DatPackingPara& para, bramesh::Vector3 origin, int first, int last, ProcessCB cb,
                      void* user);
    void setModelResultMatrix(const ModelPtrs& models, std::map<int, packingModelAttr>& idMap,
                              std::map<ModelPtr, bramesh::Matrix4>& resultMap,
                              const std::vector<packing3D::packResult_t>& results, const DatPackingPara& para,
                              const bramesh::Vector3& containerSize, const bramesh::Vector3& origin,
                              std::map<int, std::vector<int>>& groupMap);
    bool getPackItemFromModel(packingModelAttr& attr, int id, std::shared_ptr<packing3D::PackItem>& item,
                              const DatPackingPara& para, const bramesh::Vector3& origin);
    bramesh::Matrix4 rotModel2MinBox(ModelPtr& model, bramesh::AABB& box, float minSize);
    static ModelPtr getIntersectAABB(const bramesh::AABB& a, const bramesh::AABB& b, float inset);

    // --- projected area ------------------------------------------------------------
    int getProjectionArea(const std::vector<ModelPtr>& models, bramesh::Matrix4& matrix);
    void getPackItems(std::vector<std::shared_ptr<packing3D::PackItem>>& items, std::vector<std::vector<ModelPtr>>& groups,
                      const DatPackingPara& para, const bramesh::Matrix4& matrix);
    bool getPackItemFromModel(std::vector<ModelPtr>& models, int id, std::shared_ptr<packing3D::PackItem>& item,
                              const DatPackingPara& para, const bramesh::Matrix4& matrix);

    float width = 0.0f;
    float depth = 0.0f;
    std::int32_t channelCount = 0;
    bramesh::Matrix4 scaleMatrix = bramesh::Matrix4::identity;
    packing3D::PackingPro* packer = nullptr;
    std::shared_ptr<packing3D::PackItem> currentItem;
    bool pickedOnly = false;
    std::unordered_map<ModelPtr, bool> inLayout;

private:
    bramesh::Matrix4 fullMatrix(const ModelPtr& m) const;
    bramesh::AABB geometryBox(const ModelPtr& m, const bramesh::Matrix4& matrix) const;
    bramesh::AABB modelBox(const ModelPtr& m) const;
    bramesh::AABB modelsBox(const ModelPtrs& models) const;
    bramesh::AABB entryBox(const ModelPtrs& models) const;
    bramesh::Vector3 scaledSupportOffset(const ModelPtr& m) const;
    bool picked(const ModelPtr& m) const;
    void setPicked(const ModelPtr& m, bool on);
    ModelPtr boxModel(const ModelPtrs& models) const;
    std::shared_ptr<bramesh::Mesh> meshOf(const ModelPtr& m);
    void groupPackingModels(std::map<int, packingModelAttr>& idMap, ModelPtrs& models,
                            std::map<int, std::vector<int>>& groupMap, ModelPtrs& substitutes);
    void beginRun(const ModelPtrs& models, bool pickedOnly);
    void readFrameHeight();
    void applyResults(const std::map<ModelPtr, bramesh::Matrix4>& results);
    std::map<ModelPtr, bramesh::Matrix4> newMatrices() const;
    bramesh::AABB scaledDown(const bramesh::AABB& box) const;
    bool packStep(ModelPtrs& models, float interval, const bramesh::AABB& box, const bramesh::AABB& region,
                  packing3D::PACKORDER order, int itemsFrom, int itemsTo, ProcessCB cb, void* user,
                  ModelPtrs& substitutes, const bramesh::Vector3& resultSize, bool reportFirst);

    // The run's view of the models: matrices earlier lanes gave, the
    // selection as the run sees it, and what the run took out of it.
    std::unordered_map<Model*, bramesh::Matrix4> m_matrices;
    std::unordered_map<Model*, std::shared_ptr<bramesh::Mesh>> m_meshes;
    std::unordered_map<Model*, bool> m_picked;
    std::unordered_set<Model*> m_inputs;
    ModelPtrs m_unpicked;
    std::map<ModelPtr, std::pair<bramesh::Matrix4, bramesh::Matrix4>> m_old;
    // What the packer's single pass leaves: entries it set beside the
    // container get another try on the free floor of the packing box,
    // smallest first; those that still find no room go beside the tray in
    // rows, apart; and a run that would leave fewer models on the tray and
    // clear than it found keeps them where they were.
    bramesh::AABB supportBox(const ModelPtrs& models) const;
    struct FloorEntry;
    std::vector<FloorEntry> floorEntries(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                                         const std::vector<int>& ids) const;
    std::vector<bramesh::AABB> floorTaken(const std::vector<FloorEntry>& moving, const bramesh::AABB& area) const;
    std::vector<const FloorEntry*> placeOnFloor(const std::vector<const FloorEntry*>& order,
                                                std::vector<bramesh::AABB>& taken, const bramesh::AABB& area,
                                                float spacing, bool yFastest);
    void retryOnFreeFloor(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                          const std::vector<int>& unplaced, const bramesh::AABB& area, float interval, bool yFastest);
    void layFloorAfresh(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                        const bramesh::AABB& area, float interval, bool yFastest, bool spacedFirst,
                        bool smallestFirst);
    // The run's placements a floor layout may replace.
    struct FloorState
    {
        std::unordered_map<Model*, bramesh::Matrix4> matrices;
        std::unordered_map<ModelPtr, bool> inLayout;
        std::unordered_set<Model*> packed;
    };
    FloorState floorState() const;
    void keepMostOnTray(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                        const FloorState& beforePass, const bramesh::AABB& area, float interval, bool yFastest);
    void setApartBesideTray(float interval);
    int clearOnTray() const;
    int m_clearBefore = 0;
    std::unordered_map<Model*, std::size_t> m_inputOrder;
    // Models the packer's pass set inside its container.
    std::unordered_set<Model*> m_packed;
    // Per entry id, the box of its item's grid before the packer turned it.
    std::map<int, bramesh::AABB> m_grids;
    bramesh::Vector3 m_traySize;
    float m_frameHeight = 0.0f;
    int m_laneAfterPack = 0;
    bool m_recorded = false;
    bool m_kept = false;
    bool m_inRun = false;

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
