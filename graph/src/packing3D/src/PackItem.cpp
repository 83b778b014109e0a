/*
 * Adds to the voxel grid what the packer needs of an item: turns that respect size limits, and
 * silhouettes of its solid cells on the three axis planes.
 */
#include "packing3D/PackItem.h"

namespace packing3D {

PackItem::PackItem() = default;
PackItem::~PackItem() = default;

// A quarter turn swaps the two sizes across the axis, so each is tested against the other's limit
// before anything changes; false leaves the item as it was. The test is strict: a size equal to
// its limit is refused. Other angles skip it.
bool PackItem::rotate(Voxel::ROT_AXIS axis, int angle, int limitX, int limitY, int limitZ)
{
    if (angle == 90 || angle == 270) {
        bool fits = true;
        if (axis == ROT_X)
            fits = m_sizeZ < limitY && m_sizeY < limitZ;
        else if (axis == ROT_Y)
            fits = m_sizeZ < limitX && m_sizeX < limitZ;
        else if (axis == ROT_Z)
            fits = m_sizeY < limitX && m_sizeX < limitY;
        if (!fits)
            return false;
    }
    Voxel::rotate(axis, angle);
    m_rotAxis = axis;
    m_rotAngle = angle;
    // Multiplied on the left, so this turn is added after the earlier ones; swapping the factors
    // would change the result.
    m_transform = m_rotMatrix * m_transform;
    const bramesh::Matrix4& r = m_rotMatrix;
    const bramesh::Vector3 d = m_blindDir;
    const float x = r.m[0][0] * d.x + r.m[0][1] * d.y + r.m[0][2] * d.z + r.m[0][3];
    const float y = r.m[1][0] * d.x + r.m[1][1] * d.y + r.m[1][2] * d.z + r.m[1][3];
    const float z = r.m[2][0] * d.x + r.m[2][1] * d.y + r.m[2][2] * d.z + r.m[2][3];
    const float w = r.m[3][0] * d.x + r.m[3][1] * d.y + r.m[3][2] * d.z + r.m[3][3];
    m_blindDir = {x / w, y / w, z / w};
    return true;
}

// Rebuilds the three maps from the bits, 1 where at least one solid cell lies on the line through
// that place.
void PackItem::getPackItemXYZProject()
{
    const int X = m_sizeX, Y = m_sizeY, Z = m_sizeZ;
    m_projXY.assign(std::size_t(std::max(0, X) * std::max(0, Y)), 0);
    m_projYZ.assign(std::size_t(std::max(0, Y) * std::max(0, Z)), 0);
    m_projZX.assign(std::size_t(std::max(0, Z) * std::max(0, X)), 0);
    // Runs along with the loops in the grid's own order, x fastest, so the nesting must not be
    // changed.
    std::int64_t i = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x, ++i)
                if (getBit(i)) {
                    // The strides differ per map. In a 4 x 3 x 2 grid, cell (1, 2, 1) sets entry 9
                    // of XY, 5 of YZ and 3 of ZX.
                    m_projXY[std::size_t(x + y * X)] = 1;
                    m_projYZ[std::size_t(y + z * Y)] = 1;
                    m_projZX[std::size_t(z + x * Z)] = 1;
                }
}

// Counts columns holding a solid cell straight from the bits, so getPackItemXYZProject need not
// have run. The argument is ignored.
int PackItem::getProjectionXYCnt(int) const
{
    int count = 0;
    for (int x = 0; x < m_sizeX; ++x)
        for (int y = 0; y < m_sizeY; ++y)
            for (int z = 0; z < m_sizeZ; ++z)
                if (getBit(x, y, z)) {
                    ++count;
                    // One solid cell settles the column; going on would count it twice.
                    break;
                }
    return count;
}

} // namespace packing3D
