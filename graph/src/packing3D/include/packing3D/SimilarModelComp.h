#pragma once

// Nesting of similar parts before the main pack: groups of items of like
// footprint are dropped onto one another at overlay offsets and, when the
// block is good enough, become one combined item. Items of one group share
// one material, which the combined item takes.

#include <memory>
#include <vector>

#include "bramesh/Vector3.h"
#include "packing3D/PackingPro.h"

namespace packing3D {

class SimilarModelComp
{
public:
    using ItemList = std::vector<std::shared_ptr<PackItem>>;

    SimilarModelComp(ItemList& items, float sizeX, float sizeY, float height, float cellSize, float depthLength);
    ~SimilarModelComp();

    void similarPack(float height, float cellSize);
    void getCompResult(ItemList& compItems, std::vector<int>& freeItemIds,
                       std::vector<std::vector<packResult_t>>& compResults) const;

    // Grouping.
    void getSimilarItems(int seedIndex, PROJECT_PLANE plane, int unused, std::vector<unsigned char>& flags,
                         std::vector<similarItem_t>& group);
    void getSimilarItemsSub(const std::shared_ptr<PackItem>& seed, int seedIndex, const voxelProject_t& seedProject,
                            int unused, PROJECT_HALFPLANE half, std::vector<unsigned char>& flags,
                            similarItem_t& seedRecord, std::vector<similarItem_t>& group);
    void adjustSimilarItemPos(std::vector<similarItem_t>& group, PROJECT_HALFPLANE half);
    static bool sortPackItemZ(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b);
    static bool groupOrder(const similarItem_t& a, const similarItem_t& b);
    // 0: may seed a group; 1 or 2: elongated or top-heavy.
    static int similarityType(const PackItem& item);
    // Best overlap count of b slid over a (b turned by 180 degrees when
    // turned), and the shift that gave it.
    static int calProjectOverlay(const voxelProject_t& a, const voxelProject_t& b, bool turned,
                                 bramesh::Vector2& offset);

    // Running one group.
    bool similarPackSub(std::vector<similarItem_t>& group, std::vector<similarItem_t>& rejected, PROJECT_PLANE plane,
                        float height, float cellSize);
    // Null when the grid cannot be made.
    std::shared_ptr<PackItem> setCompResultPackItem(const ContainerPro& container) const;

    ItemList m_items;
    int m_preferY = 0;
    int m_numX = 1;
    int m_numY = 1;
    int m_numZ = 1;
    float m_cellSize = 0.0f;
    int m_groupMaxX = 0;
    int m_groupMaxY = 0;
    int m_groupMaxZ = 0;
    ItemList m_compItems;
    std::vector<int> m_freeItemIds;
    std::vector<std::vector<packResult_t>> m_compResults;
    int m_avgFootprint = 0;

private:
    graph::MaterialType m_groupMaterial = graph::MaterialType::Default;
};

} // namespace packing3D
