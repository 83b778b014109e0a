#pragma once

// The voxel packer: places pack items one at a time into a container grid
// of the build volume, keeping one free cell around every placed item and
// parking items that do not fit outside it (negative x or y). One object
// serves one job on the caller's thread; stopPacking and forceStopPacking
// may come from another thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bramesh/AABB.h"
#include "packing3D/Container.h"
#include "packing3D/PackItem.h"
#include "packing3D/Records.h"

namespace packing3D {

// One run of at most 16 cells of an item column: the pattern in the low 16
// bits (the first cell in bit 15) and the container offset of its first cell
// relative to the item's origin cell.
struct itemPosVal16_t_Pro
{
    std::int32_t cnt = 0;
    std::uint32_t val = 0;
    std::int32_t pos = 0;
};

// One member of a group of similar items.
struct similarItem_t
{
    std::shared_ptr<PackItem> item;
    std::int32_t index = 0;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t offsetZ = 0;
    std::int32_t area = 0;
    std::int32_t score = 0;
};

namespace Util {
// Uniform over a .. b, both ends included.
int random_int(std::mt19937& engine, int a, int b);
} // namespace Util

class PackingPro
{
public:
    using ItemList = std::vector<std::shared_ptr<PackItem>>;
    using BitReader = std::function<unsigned short(unsigned char*, int)>;

    // sizes: the build volume, model units; cellSize: the part interval the
    // items were voxelised at; depthLength: a depth along y for the
    // Z-direction search. The caller's vector is not reordered.
    PackingPro(ItemList& items, float depthLength, float sizeX, float sizeY, float sizeZ, float cellSize,
               bool unused, bool sortNow, bool fixedFirst);
    ~PackingPro();
    PackingPro(const PackingPro&) = delete;
    PackingPro& operator=(const PackingPro&) = delete;

    // Seeds the packer's random engine (clock-seeded otherwise); with the
    // same seed a job repeats exactly.
    void setRandomSeed(std::uint32_t seed) { m_random.seed(seed); }

    // Driver: mode 1 the Z-direction search, else one greedy pass
    // (iterations < 2) or the annealing search; mode 0 sorts by volume.
    bool doPack(int iterations, int mode, bramesh::AABB box, PackProgressCallback callback, void* user);
    // Flat layout on the floor with ORDER_Z0YX or ORDER_Z0XY.
    bool doPack_2DLayout(int iterations, bramesh::AABB box, PACKORDER floorOrder, PackProgressCallback callback,
                         void* user);

    const std::vector<packResult_t>& getResult(float& fillRate, float& height, std::vector<unsigned int>& floorMap,
                                               std::vector<packmaterial_t>& materials);
    void stopPacking() { m_stop.store(true, std::memory_order_relaxed); }
    void forceStopPacking() { m_forceStop.store(true, std::memory_order_relaxed); }
    void getCurMaxXYZ(int& x, int& y, int& z) const
    {
        x = m_curMaxX;
        y = m_curMaxY;
        z = m_curMaxZ;
    }
    const ContainerPro& getContainer() const { return m_container; }

    // Item orders.
    void sortPackItems(int sizeFirst, bool fixedOnly);
    static bool fixedFirstOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b);
    static bool volumeOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b);
    static bool footprintOrder(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b);

    // Item bit arrays.
    void createItemBit16Arr(const std::shared_ptr<PackItem>& item, PACKORDER order);
    static unsigned short getBitN(const unsigned char* p, int stride, int n);

    // Placement tests and marking.
    int isValidSubCPU(const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos, PACKORDER order,
                      const BitReader& reader);
    bool isInterLock(std::vector<int>& order, int slot, const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos);
    static bool projectIntersect(const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos,
                                 const std::shared_ptr<PackItem>& placed);
    bool isAroundVoxel(const std::shared_ptr<PackItem>& item, int unused, const i32Vec3_t& pos, int slot,
                       const std::shared_ptr<PackItem>& placed);
    void setVoxelFlag(int slot, const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos, PACKORDER order);
    void setVoxelFlagSimilar(int slot, const std::shared_ptr<PackItem>& item, const i32Vec3_t& pos);

    // Material regions.
    void setContainerMaterial();
    void adjustMaterialReg(float scale);
    bool setMaterialRegPos();
    void setLastMaterailPlaceFlag();

    // Pass set-up and results.
    bool insertFixedItems(std::vector<int>& order);
    int getStartPackItem(std::vector<int>& order, bool fixedPlaced, int& start);
    void setResult(std::vector<int>& order);
    void getContainZ0();

    // Placement scans.
    bool insertItem(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item, i32Vec3_t& box,
                    PACKORDER order2);
    bool insertItemXYZ(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                       const i32Vec3_t& box, int startX, int startY);
    bool insertItemYXZ(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                       const i32Vec3_t& box, int startX, int startY);
    bool insertItemYZX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                       const i32Vec3_t& box, int startX, int startY);
    bool insertItemZYX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item,
                       const i32Vec3_t& box, int startX, int startY);
    bool packingSub(std::vector<int>& order, int start, int iteration, i32Vec3_t box, PackProgressCallback callback,
                    void* user);
    bool packingSubZ0YX(std::vector<int>& order, int start, int iteration, PackProgressCallback callback, void* user);
    bool packingSubZ0XY(std::vector<int>& order, int start, int iteration, PackProgressCallback callback, void* user);
    bool insertItemZ0YX(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item);
    bool insertItemZ0XY(std::vector<int>& order, int position, const std::shared_ptr<PackItem>& item);

    // Single pass and annealing.
    bool doOnePack(std::vector<int>& order, int iteration, bool shuffle, PackProgressCallback callback, void* user);
    bool doSAPack(int iterations, std::vector<int>& order, PackProgressCallback callback, void* user);
    void initOneSoultion(std::vector<int>& order);
    void genNewSultion(std::vector<int>& order);

    // Z-direction search.
    bool packingSubLimitReg(std::vector<int>& order, int start, i32Vec3_t& box, PACKORDER kind);
    bool doOnePackLimitReg(std::vector<int>& order, bool shuffle, i32Vec3_t& box, PACKORDER kind);
    int packingSubAdjustMod(std::vector<int>& order, int startItem, int start, i32Vec3_t& box, int bestArea);
    void getItemsMaxY(std::vector<int>& order, bramesh::AABB area);
    bool doPackDirZ(std::vector<int>& order, int iterations, bramesh::AABB area, PackProgressCallback callback,
                    void* user);
    void rotBlindDir2Z(const std::shared_ptr<PackItem>& item);

    // Nested similar items.
    bool doOneSimilarPack(std::vector<similarItem_t>& group, PROJECT_PLANE plane, std::vector<packResult_t>& results,
                          std::vector<similarItem_t>& rejected, PackProgressCallback callback, void* user);
    bool insertOneSimilarItem(std::vector<int>& unused, const std::shared_ptr<PackItem>& item, int slot,
                              const i32Vec3_t& offset, PROJECT_PLANE plane);

    // Whether the item's material can take part (region numbers 0..15).
    static bool validMaterial(const PackItem& item);
    // placed / denominator, 0 when the denominator is 0.
    static float fillRateOf(double placed, double denominator);

    std::int32_t m_numX = 0;
    std::int32_t m_numY = 0;
    std::int32_t m_numZ = 0;
    std::int32_t m_layerCells = 0;
    std::int32_t m_preferY = 0;
    ContainerPro m_container;
    ItemList m_packItems;
    std::int32_t m_curMaxZ = 0;
    std::int32_t m_curMaxY = 0;
    std::int32_t m_curMaxX = 0;
    std::int32_t m_maxBottomZ = 0;
    std::int64_t m_placedVoxelNum = 0;
    std::vector<packResult_t> m_results;
    float m_bestFillRate = 0.0f;
    std::int32_t m_height = 0;
    std::vector<itemPosVal16_t_Pro> m_itemBitArr;
    // Each entry's pattern with cell k in bit k (the run lengths are the same).
    std::vector<std::uint16_t> m_itemBitRev;
    std::int32_t m_tailBits = 0;
    std::vector<packmaterial_t> m_materials;
    std::int32_t m_totalSteps = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_forceStop{false};
    bool m_lastMaterialPlaced = false;
    bool m_hasModelOuter = false;
    std::vector<unsigned int> m_floorMap;
    std::int32_t m_limitX = 0;
    std::int32_t m_limitY = 0;
    std::int32_t m_packDirZ = 0;
    PACKORDER m_packOrder = ORDER_XYZ;
    std::array<BitReader, 16> m_getBit;
    std::int32_t m_parkGap = 0;

    // Longest run of consecutive 1 bits of every 16-bit value.
    static const std::array<std::int32_t, 65536>& oneCntMap();

private:
    bool forceStopped() const { return m_forceStop.load(std::memory_order_relaxed); }
    bool stopped() const { return m_stop.load(std::memory_order_relaxed) || forceStopped(); }
    // A draw like the C library's rand(): 0 .. 2^31 - 1.
    int nextRand() { return int(m_random() >> 1); }
    void resetPass();
    void park(const std::shared_ptr<PackItem>& item, int yGap);

public:
    // Parks every movable item of the order from position from on.
    void parkRest(std::vector<int>& order, int from);

private:
    void report(PackProgressCallback callback, void* user, float progress, int iteration, int itemNum) const;
    bool candidateFree(const std::shared_ptr<PackItem>& item, int x, int y, int z) const;
    int regionCount() const { return int(m_materials.size()); }

    std::mt19937 m_random;
};

} // namespace packing3D
