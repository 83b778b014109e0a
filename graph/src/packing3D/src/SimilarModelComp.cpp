/*
 * Groups items that look alike from above and packs a group into one combined block. The
 * constructor sorts the items, and the indexes and flags used later refer to that order.
 * similarPack takes unclaimed items in turn as seeds, collects later items whose XY projections
 * overlap the seed's, lines them up by cell offsets and lets a PackingPro place them. A group that
 * passes the height, footprint and fill tests becomes a block in m_compItems, with its placements
 * at the same position in m_compResults, while a refused group gets its flags cleared.
 * getCompResult copies the outcome out, so it belongs after similarPack.
 */
#include "packing3D/SimilarModelComp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bramesh/IntroSort.h"

namespace packing3D {

namespace {
// Cells needed to cover an extent, rounded up and at least 1: 10.5 at cell size 2 gives 5.25, so
// 6. A zero cell size makes the quotient infinite or NaN, which also ends at 1.
int cellsUp(float extent, float cellSize)
{
    const float q = std::ceil(extent / cellSize);
    if (!std::isfinite(q) || q < 1.0f)
        return 1;
    return q > 2147483647.0f ? 2147483647 : int(q);
}

float distance(const bramesh::Vector3& a, const bramesh::Vector3& b)
{
    const bramesh::Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
} // namespace

SimilarModelComp::SimilarModelComp(ItemList& items, float sizeX, float sizeY, float height, float cellSize,
                                   float depthLength)
    : m_items(items)
{
    m_numX = cellsUp(sizeX, cellSize);
    m_numY = cellsUp(sizeY, cellSize);
    m_numZ = cellsUp(height, cellSize);
    const float pref = depthLength / cellSize;
    // 2147483520 is the largest float below 2^31, so the clamped value still fits an int. An
    // infinite or NaN quotient becomes 0.
    m_preferY = std::isfinite(pref) ? int(std::clamp(pref, -2147483648.0f, 2147483520.0f)) : 0;
    m_cellSize = cellSize;
    // Sorting comes before any index is taken, because the flags and the group records address
    // items by their position in m_items.
    if (!m_items.empty())
        bramesh::introSort(m_items.begin(), m_items.end(), &sortPackItemZ);
}

SimilarModelComp::~SimilarModelComp() = default;

// Puts bulky items first. The tests run from coarse to fine, and a later one decides only when the
// earlier ones leave the pair undecided.
bool SimilarModelComp::sortPackItemZ(const std::shared_ptr<PackItem>& a, const std::shared_ptr<PackItem>& b)
{
    const int fa = a->m_sizeX * a->m_sizeY;
    const int fb = b->m_sizeX * b->m_sizeY;
    // Footprint decides only when a side differs by more than 3 cells; 20x20 and 22x20 count as
    // equally large here and go on to the fill tests.
    if (std::abs(a->m_sizeX - b->m_sizeX) > 3 || std::abs(a->m_sizeY - b->m_sizeY) > 3) {
        if (fa > fb)
            return true;
        if (fa < fb)
            return false;
    }
    // Compares filled volume per unit of height, with 0.1 of fill rate as margin. For a with
    // footprint 400 at 0.8 and b with 440 at 0.5, 320 exceeds 440 * 0.6 = 264, so a goes first.
    if (double(a->m_fillRate * float(fa)) > double(fb) * (double(b->m_fillRate) + 0.1))
        return true;
    if (double(b->m_fillRate * float(fb)) > double(fa) * (double(a->m_fillRate) + 0.1))
        return false;
    // Share of the footprint covered by the lower half's projection; a zero footprint counts as 0
    // instead of dividing by zero.
    const float ra = fa != 0 ? float(a->m_halfProject[HALF_Z_LOW].cellCount) / float(fa) : 0.0f;
    const float rb = fb != 0 ? float(b->m_halfProject[HALF_Z_LOW].cellCount) / float(fb) : 0.0f;
    if (ra > rb)
        return true;
    if (ra < rb)
        return false;
    return a->m_sizeZ > b->m_sizeZ;
}

// Orders group records by projected area, then by overlap score, each with a tolerance so that
// near-equal records fall through to sortPackItemZ. For a 20x20 record the area margin is 3 * 40 =
// 120 cells, so a larger one must exceed 520 to win on area.
bool SimilarModelComp::groupOrder(const similarItem_t& a, const similarItem_t& b)
{
    if (a.area > b.area + 3 * (b.rows + b.cols))
        return true;
    if (a.area + 3 * (a.rows + a.cols) < b.area)
        return false;
    if (a.score > b.score + 10)
        return true;
    if (a.score + 10 < b.score)
        return false;
    return sortPackItemZ(a.item, b.item);
}

// Picks the plane in which the item shows its characteristic outline: 0 for XY, 1 for YZ, 2 for
// XZ. similarPack groups only items of type 0. The products are 64-bit because two int sides can
// overflow an int.
int SimilarModelComp::similarityType(const PackItem& item)
{
    const std::int64_t X = item.m_sizeX, Y = item.m_sizeY, Z = item.m_sizeZ;
    const std::int64_t xy = X * Y, yz = Y * Z, xz = X * Z;
    const float upper = item.m_halfProject[HALF_Z_HIGH].fillRatio;
    const float lower = item.m_halfProject[HALF_Z_LOW].fillRatio;
    if (Z > X && Z > Y && lower > 10.0f * upper)
        return yz < xz ? 2 : 1;
    if (float(yz) > 5.0f * float(xy) && yz > xz)
        return 1;
    if (float(xz) > 5.0f * float(xy) && xz > yz)
        return 2;
    // A side face larger than the footprint counts only if the upper and lower halves differ
    // clearly. With X=10, Y=40, Z=30 the faces are xy=400, yz=1200 and xz=300, so a fill
    // difference above 0.4 gives 1.
    if ((yz > xy || xz > xy) && std::fabs(upper - lower) > 0.4f)
        return yz <= xz ? 2 : 1;
    return 0;
}

// Slides b over a and returns the largest number of cells set in both, with the shift of b in
// offset as (columns, rows). Unusable maps return 0 with a zero offset.
int SimilarModelComp::calProjectOverlay(const voxelProject_t& a, const voxelProject_t& b, bool turned,
                                        bramesh::Vector2& offset)
{
    offset = {0.0f, 0.0f};
    const int ra = a.rows, ca = a.cols, rb = b.rows, cb = b.cols;
    if (ra <= 0 || ca <= 0 || rb <= 0 || cb <= 0 || a.map.size() < std::size_t(ra) * ca ||
        b.map.size() < std::size_t(rb) * cb)
        return 0;
    std::vector<std::uint8_t> turnedMap;
    const std::uint8_t* bm = b.map.data();
    if (turned) {
        turnedMap.assign(b.map.begin(), b.map.begin() + std::ptrdiff_t(rb) * cb);
        // Reversing a row-major map turns it by 180 degrees, because cell (r, c) lands on
        // (rows-1-r, cols-1-c). The work is done on a copy, so b stays as it is.
        std::reverse(turnedMap.begin(), turnedMap.end());
        bm = turnedMap.data();
    }
    std::vector<int> dys, dxs;
    // Shifts keep the smaller map inside the larger along each axis, so they are positive where b
    // is smaller and negative where it is larger. For a of 10x10 and b of 7 rows by 8 columns, dy
    // runs 0 to 3 and dx 0 to 2. When one map is taller and the other wider, the ranges stop one
    // step earlier.
    if (rb < ra) {
        const int last = cb <= ca ? ra - rb : ra - rb - 1;
        for (int dy = 0; dy <= last; ++dy)
            dys.push_back(dy);
    } else if (cb < ca) {
        dys.push_back(0);
        for (int dy = -1; dy >= -(rb - ra - 1); --dy)
            dys.push_back(dy);
    } else {
        for (int dy = 0; dy >= -(rb - ra); --dy)
            dys.push_back(dy);
    }
    if (rb < ra && cb <= ca) {
        for (int dx = 0; dx <= ca - cb; ++dx)
            dxs.push_back(dx);
    } else if (rb < ra) {
        for (int dx = 0; dx >= -(cb - ca - 1); --dx)
            dxs.push_back(dx);
    } else if (cb < ca) {
        for (int dx = 0; dx <= ca - cb - 1; ++dx)
            dxs.push_back(dx);
    } else {
        for (int dx = 0; dx >= -(cb - ca); --dx)
            dxs.push_back(dx);
    }
    int best = 0;
    for (const int dy : dys)
        for (const int dx : dxs) {
            int count = 0;
            // The window is in a's coordinates, and the matching cell of b is (r - dy, c - dx).
            // With ra=5, rb=8 and dy=-2, rows 0 to 4 of a meet rows 2 to 6 of b.
            const int r0 = std::max(0, dy), r1 = std::min(ra, rb + dy);
            const int c0 = std::max(0, dx), c1 = std::min(ca, cb + dx);
            for (int r = r0; r < r1; ++r) {
                const std::uint8_t* rowA = a.map.data() + std::ptrdiff_t(r) * ca;
                const std::uint8_t* rowB = bm + std::ptrdiff_t(r - dy) * cb;
                for (int c = c0; c < c1; ++c)
                    count += (rowA[c] != 0 && rowB[c - dx] != 0);
            }
            // The strict comparison keeps the first of several equal shifts, which is the one
            // tried nearest to zero.
            if (count > best) {
                best = count;
                offset = {float(dx), float(dy)};
            }
        }
    return best;
}

// Compares the seed's projection P with the unclaimed items after it and appends the matches to
// group, setting their flags. Cheap tests on material, area and proportions come before the costly
// overlay search. The seed's own record is filled in but not appended; getSimilarItems does that
// once a match exists.
void SimilarModelComp::getSimilarItemsSub(const std::shared_ptr<PackItem>& seed, int seedIndex,
                                          const voxelProject_t& P, int, PROJECT_HALFPLANE half,
                                          std::vector<unsigned char>& flags, similarItem_t& seedRecord,
                                          std::vector<similarItem_t>& group)
{
    seedRecord = {seed, seedIndex, P.rows, P.cols, 0, 0, 0, P.area, int(seed->m_bitCount)};
    for (std::size_t j = std::size_t(seedIndex) + 1; j < m_items.size(); ++j) {
        if (flags[j] != 0)
            continue;
        const std::shared_ptr<PackItem>& item = m_items[j];
        // A group holds one material.
        if (item->material() != seed->material())
            continue;
        const voxelProject_t& Q = item->m_halfProject[half];
        if (float(std::abs(Q.area - P.area)) > 0.2f * float(P.area))
            continue;
        int d = std::abs(P.rows - Q.rows) + std::abs(P.cols - Q.cols);
        const float pa = P.aspect;
        float qa = Q.aspect;
        bool crosswise = false;
        if ((pa > 1.0f && qa < 1.0f) || (pa < 1.0f && qa > 1.0f)) {
            qa = 1.0f / qa;
            d = std::abs(P.rows - Q.cols) + std::abs(P.cols - Q.rows);
            crosswise = true;
        }
        // Proportions exclude an item only if the side lengths also differ by more than 10 model
        // units in total; at cell size 2 that means more than 5 cells.
        if (std::fabs(pa - qa) > 0.1f && float(d) > 10.0f / m_cellSize)
            continue;
        if (crosswise && item->m_rotEnableZ != 0 && item->rotate(Voxel::ROT_Z, 90, m_numX, m_numY, m_numZ))
            continue;
        bramesh::Vector2 o;
        int s = calProjectOverlay(P, Q, false, o);
        const float ratio = P.cellCount > 0 ? float(s) / float(P.cellCount) : 0.0f;
        // A half turn is tried when the centres lie more than 5 cells apart, or when two sparse
        // items overlap badly. If the turned map wins, the item itself has to be turned too,
        // otherwise the stored offset would describe a pose it does not have.
        if (distance(P.center, Q.center) > 5.0f ||
            (ratio < 0.6f && item->m_fillRate < 0.3f && seed->m_fillRate < 0.3f)) {
            bramesh::Vector2 o2;
            const int s2 = calProjectOverlay(P, Q, true, o2);
            if (s2 > s) {
                if (item->m_rotEnableZ == 0 || !item->rotate(Voxel::ROT_Z, 180, m_numX, m_numY, m_numZ))
                    continue;
                s = s2;
                o = o2;
            }
        }
        // A match must cover at least 60% of the seed's projected cells.
        if (P.cellCount <= 0 || float(s) / float(P.cellCount) < 0.6f)
            continue;
        flags[j] = 1;
        const voxelProject_t& now = item->m_halfProject[half];
        group.push_back({item, int(j), now.rows, now.cols, int(o.x), int(o.y), 0, now.area, s});
    }
}

// Lines up neighbours in the sorted group rather than comparing each with the seed. Offsets add up
// along the chain: steps of (2, -1) and (-3, 0) from (0, 0) give (2, -1) and (-1, -1). A record
// whose better half turn cannot be carried out keeps the offset it had.
void SimilarModelComp::adjustSimilarItemPos(std::vector<similarItem_t>& group, PROJECT_HALFPLANE half)
{
    for (std::size_t k = 1; k < group.size(); ++k) {
        const voxelProject_t& A = group[k - 1].item->m_halfProject[half];
        const voxelProject_t& B = group[k].item->m_halfProject[half];
        bramesh::Vector2 o;
        int s = calProjectOverlay(A, B, false, o);
        const float ratio = A.cellCount > 0 ? float(s) / float(A.cellCount) : 0.0f;
        if (distance(A.center, B.center) > 5.0f ||
            (ratio < 0.6f && group[k].item->m_fillRate < 0.3f && group[k - 1].item->m_fillRate < 0.3f)) {
            bramesh::Vector2 o2;
            const int s2 = calProjectOverlay(A, B, true, o2);
            if (s2 > s) {
                if (group[k].item->m_rotEnableZ == 0 ||
                    !group[k].item->rotate(Voxel::ROT_Z, 180, m_numX, m_numY, m_numZ))
                    continue;
                s = s2;
                o = o2;
            }
        }
        group[k].offsetX = group[k - 1].offsetX + int(o.x);
        group[k].offsetY = group[k - 1].offsetY + int(o.y);
        group[k].offsetZ = 0;
        group[k].score = s;
    }
}

void SimilarModelComp::getSimilarItems(int seedIndex, PROJECT_PLANE, int unused, std::vector<unsigned char>& flags,
                                       std::vector<similarItem_t>& group)
{
    group.clear();
    const std::shared_ptr<PackItem>& seed = m_items[std::size_t(seedIndex)];
    similarItem_t seedRecord;
    getSimilarItemsSub(seed, seedIndex, seed->m_project[PLANE_XY], unused, HALF_Z_LOW, flags, seedRecord, group);
    if (group.empty())
        return;
    // A seed without matches is neither recorded nor flagged, so it stays available to the free
    // list.
    group.insert(group.begin(), seedRecord);
    flags[std::size_t(seedIndex)] = 1;
    bramesh::introSort(group.begin(), group.end(), &groupOrder);
    // In a pair, the partner's offset is already relative to the seed, so chaining matters only
    // from three records on.
    if (group.size() >= 3)
        adjustSimilarItemPos(group, HALF_Z_LOW);
    // Moves the group so that no offset is negative. The chain (0, 0), (2, -1), (-1, -1) has
    // minima -1 and -1 and becomes (1, 1), (3, 0), (0, 0).
    int mx = 0, my = 0;
    for (const auto& r : group) {
        mx = std::min(mx, r.offsetX);
        my = std::min(my, r.offsetY);
    }
    if (mx != 0 || my != 0)
        for (auto& r : group) {
            r.offsetX -= mx;
            r.offsetY -= my;
        }
}

// Copies the packed cells into a new item cut to the group's extents. m_groupMaxX, m_groupMaxY,
// m_groupMaxZ and m_groupMaterial must already describe this group. Returns null for an empty
// extent or a failed init.
std::shared_ptr<PackItem> SimilarModelComp::setCompResultPackItem(const ContainerPro& container) const
{
    const int gx = m_groupMaxX, gy = m_groupMaxY, gz = m_groupMaxZ;
    auto item = std::make_shared<PackItem>();
    item->m_modelMatrix = bramesh::Matrix4::identity;
    item->m_fixed = false;
    item->m_position = {0.0f, 0.0f, 0.0f};
    item->m_cellSize = m_cellSize;
    item->m_rotEnableX = 0;
    item->m_rotEnableY = 0;
    item->m_rotEnableZ = 1;
    item->m_itemId = 0;
    item->m_materialType = m_groupMaterial;
    item->m_boxSize = bramesh::Vector3{float(gx), float(gy), float(gz)} * m_cellSize;
    if (gx <= 0 || gy <= 0 || gz <= 0 || !item->init(gx, gy, gz, m_cellSize))
        return nullptr;
    for (int z = 0; z < gz && z < container.m_numZ; ++z)
        for (int y = 0; y < gy && y < container.m_numY; ++y)
            for (int x = 0; x < gx && x < container.m_numX; ++x)
                if (container.m_flags[std::size_t(container.index(x, y, z))] != 0)
                    item->setBit(x + std::int64_t(y) * gx + std::int64_t(z) * gx * gy);
    item->calFillRate();
    item->getFreeDegree();
    item->calProject();
    item->fillInner(false);
    return item;
}

bool SimilarModelComp::similarPackSub(std::vector<similarItem_t>& group, std::vector<similarItem_t>& rejected,
                                      PROJECT_PLANE plane, float height, float cellSize)
{
    // Extents of the lined-up group in cells. The extra cell is added only when a record sticks
    // out: ends at 20, 21 and 22 give 21, 21 and 23.
    int ex = 0, ey = 0;
    for (const auto& r : group) {
        if (r.offsetX + r.cols > ex)
            ex = r.offsetX + r.cols + 1;
        if (r.offsetY + r.rows > ey)
            ey = r.offsetY + r.rows + 1;
    }
    m_groupMaterial = group.empty() ? graph::MaterialType::Default : group.front().item->m_materialType;
    // Handing back the whole group lets similarPack clear the flag of each member.
    auto reject = [&] {
        rejected = group;
        return false;
    };
    PackingPro packer(m_items, float(m_preferY) * m_cellSize, float(ex) * m_cellSize, float(ey) * m_cellSize, height,
                      cellSize, false, false, false);
    std::vector<packResult_t> results;
    if (!packer.doOneSimilarPack(group, plane, results, rejected, nullptr, nullptr))
        return reject();
    packer.getCurMaxXYZ(m_groupMaxX, m_groupMaxY, m_groupMaxZ);
    bool accept = true;
    // A group holding the entire list skips these tests. Others are judged by height h, footprint
    // against the average item, and fill rate.
    if (group.size() != m_items.size()) {
        const float h = float(m_groupMaxZ) * m_cellSize;
        const double foot = double(m_groupMaxX) * double(m_groupMaxY);
        const double avg = m_avgFootprint;
        // For a stack of middling height, a small footprint is refused. With height 100, h=50 and
        // an average of 400, a footprint of 150 fails against 200, while one of 600 still needs a
        // fill rate of 0.7.
        if (0.2f * height < h && h < 0.8f * height) {
            if (0.5 * avg > foot) {
                accept = false;
            } else {
                const auto trial = setCompResultPackItem(packer.getContainer());
                accept = trial && !(foot < 2.0 * avg && trial->m_fillRate < 0.7f);
            }
        } else if (group.size() <= 3) {
            // Very low or nearly full-height stacks are tested only for groups of up to three. A
            // pair with h=85 of 100 misses the range above but is refused by the 0.9 limit.
            const auto trial = setCompResultPackItem(packer.getContainer());
            if (!trial || (foot < avg && trial->m_fillRate < 0.6f))
                accept = false;
            else if (0.2f * height < h && h < 0.9f * height && group.size() == 2)
                accept = false;
        }
    }
    if (!accept)
        return reject();
    auto combined = setCompResultPackItem(packer.getContainer());
    // A block that cannot be built rejects its group.
    if (!combined)
        return reject();
    // Both lists grow together, so a block and its placements share one index.
    m_compResults.push_back(results);
    m_compItems.push_back(combined);
    return true;
}

void SimilarModelComp::similarPack(float height, float cellSize)
{
    m_compItems.clear();
    m_compResults.clear();
    const std::size_t n = m_items.size();
    std::vector<unsigned char> flags(n, 0);
    if (n == 0)
        return;
    // An item with a side longer than the largest container dimension cannot fit in any
    // right-angle pose. It is parked at negative coordinates, for example (-40, -34) for a 30x20
    // item at index 4, and its flag keeps it out of the groups and the free list.
    const int maxDim = std::max({m_numX, m_numY, m_numZ});
    std::int64_t footprint = 0;
    for (std::size_t i = 0; i < n; ++i) {
        PackItem& item = *m_items[i];
        if (item.m_sizeX > maxDim || item.m_sizeY > maxDim || item.m_sizeZ > maxDim ||
            !PackingPro::validMaterial(item)) {
            item.m_pos = {-10 - item.m_sizeX, -10 - int(i) - item.m_sizeY, 0};
            flags[i] = 1;
        }
        footprint += std::int64_t(item.m_sizeX) * item.m_sizeY;
    }
    m_avgFootprint = int(footprint / std::int64_t(n));
    std::vector<similarItem_t> group, rejected;
    for (std::size_t i = 0; i < n; ++i) {
        if (flags[i] != 0 || similarityType(*m_items[i]) != 0)
            continue;
        // Matching sets the flags of the group at once, so they have to be cleared below for
        // whatever was not placed. Members come after the seed in the list, so a released one can
        // still become a seed itself.
        getSimilarItems(int(i), PLANE_XY, int(height), flags, group);
        if (group.empty())
            continue;
        rejected.clear();
        const bool accepted = similarPackSub(group, rejected, PLANE_XY, height, cellSize);
        if (!accepted)
            flags[i] = 0;
        for (const auto& r : rejected)
            flags[std::size_t(r.index)] = 0;
    }
    // What is still unflagged belongs to no block, including the items whose similarity type is
    // not 0.
    for (std::size_t i = 0; i < n; ++i)
        if (flags[i] == 0)
            m_freeItemIds.push_back(m_items[i]->m_itemId);
}

void SimilarModelComp::getCompResult(ItemList& compItems, std::vector<int>& freeItemIds,
                                     std::vector<std::vector<packResult_t>>& compResults) const
{
    if (&compItems != &m_compItems)
        compItems = m_compItems;
    if (&freeItemIds != &m_freeItemIds)
        freeItemIds = m_freeItemIds;
    if (&compResults != &m_compResults)
        compResults = m_compResults;
}

} // namespace packing3D
