#include "MeshData.h"

namespace graph::model {

std::size_t MeshData::facetCount() const
{
    std::size_t n = 0;
    for (const SubMeshData& s : subMeshes) {
        n += s.facets.size() / 3;
    }
    return n;
}

bool MeshData::isUniform() const
{
    for (const SubMeshData& s : subMeshes) {
        if (s.colorMode >= kColorPerVertex) {
            return false;
        }
    }
    return true;
}

bool MeshData::indicesValid() const
{
    auto within = [](const std::vector<std::uint32_t>& idx, std::size_t n) {
        for (std::uint32_t i : idx) {
            if (i >= n) {
                return false;
            }
        }
        return true;
    };
    for (const SubMeshData& s : subMeshes) {
        if (s.facets.size() % 3 != 0 || !within(s.facets, vertices.size()) || !within(s.coordsIndices, coords.size())
            || !within(s.colorIndices, colors.size())) {
            return false;
        }
    }
    return true;
}

} // namespace graph::model
