/*
 * Scores candidate directions and narrows in on the one with the smallest value. procDirs3 and
 * procDirs2 measure a list of candidates and update the best result through references;
 * getNextDirs3 and getNextDirs2 build the following, finer list from the previous one. The Measure
 * pointer lets search3 serve both span and area, since getSpan and getArea share its signature.
 */
#pragma once

// Direction searches of the automatic orientation: the direction along
// which a model or a group is thinnest, or casts the least projected area.
// Mesh groups search the upper half sphere, groups with slice-contour models
// (which may only turn about Z) the horizontal half circle; candidates are
// refined level by level. One instance serves one search at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace bramesh {
class Mesh;
struct slc_data_t;
} // namespace bramesh

namespace graph {

// A candidate direction with the three corners of the patch around it; refining needs the corners,
// as dir alone does not tell how far the patch reaches.
struct OridentDir3
{
    bramesh::Vector3 dir;
    bramesh::Vector3 corner0;
    bramesh::Vector3 corner1;
    bramesh::Vector3 corner2;
    // Not initialised, so it must be written before candidates are compared.
    float value;
};

// The flat counterpart, with an arc in place of a patch. Half a circle is enough because opposite
// directions measure alike: a model reaching from -2 to 5 along d reaches from -5 to 2 along -d, 7
// both times.
struct OridentDir2
{
    bramesh::Vector2 dir;
    bramesh::Vector2 from;
    bramesh::Vector2 to;
    float value;
};

class OridentModel
{
public:
    using CallBack = void (*)(int percent, void* user);
    using VertexLists = std::vector<const std::vector<bramesh::Vector3>*>;
    using IndexLists = std::vector<const std::vector<std::uint32_t>*>;
    using Measure = float (*)(const VertexLists&, const IndexLists&, const bramesh::Vector3&);
    using MeshPtr = std::shared_ptr<bramesh::Mesh>;
    using SlcPtr = std::shared_ptr<bramesh::slc_data_t>;

    OridentModel();

    // The range lets a search fill one stretch of a longer job, such as 40 to 60 percent. data
    // comes back as the callback's user argument and must stay valid while a search runs.
    void setCallBack(CallBack callBack, void* data, float begin, float end);

    // The scale can change the answer: a 10 x 10 x 4 box is thinnest along Z, but scaled by 5 in Z
    // it is 20 high and thinnest along X or Y.
    bramesh::Vector3 getMinSpanDir(const MeshPtr& mesh, const bramesh::Vector3& scale);
    // Meshes and matrices are paired by index, so both lists need the same length.
    bramesh::Vector3 getMinSpanDir(const std::vector<MeshPtr>& meshes, const std::vector<bramesh::Matrix4>& matrices);
    bramesh::Vector3 getMinAreaDir(const MeshPtr& mesh, const bramesh::Vector3& scale);
    bramesh::Vector3 getMinAreaDir(const std::vector<MeshPtr>& meshes, const std::vector<bramesh::Matrix4>& matrices);
    bramesh::Vector3 getMinAreaDir(const SlcPtr& slc, const bramesh::Vector3& scale);
    bramesh::Vector3 getMinAreaDir(const std::vector<SlcPtr>& slcs, const std::vector<bramesh::Matrix4>& matrices);
    bramesh::Vector3 getMinAreaDir(const std::vector<MeshPtr>& meshes, const std::vector<bramesh::Matrix4>& meshMatrices,
                                   const std::vector<SlcPtr>& slcs, const std::vector<bramesh::Matrix4>& slcMatrices);

    static void procDirs3(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& scale,
                          std::vector<OridentDir3>& dirs, float& best, bramesh::Vector3& bestDir, Measure measure,
                          int keep);
    static std::vector<OridentDir3> getNextDirs3(const std::vector<OridentDir3>& dirs);
    static float getSpan(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& d);
    static float getArea(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& d);
    // The lists hold bare pointers, and transformed owns the moved vertices. It must outlive
    // vertices and must not grow afterwards, since a reallocation would leave those pointers
    // dangling.
    static void getMeshApplyMat(const std::vector<MeshPtr>& meshes, const std::vector<bramesh::Matrix4>& matrices,
                                VertexLists& vertices, IndexLists& indices,
                                std::vector<std::vector<bramesh::Vector3>>& transformed);

    static void procDirs2(const std::vector<SlcPtr>& slcs, const bramesh::Vector3& scale,
                          std::vector<OridentDir2>& dirs, float& best, bramesh::Vector2& bestDir, int keep);
    static void procDirs2(const VertexLists& vertices, const IndexLists& indices, const std::vector<SlcPtr>& slcs,
                          const std::vector<bramesh::Matrix4>& slcMatrices, std::vector<OridentDir2>& dirs,
                          float& best, bramesh::Vector2& bestDir, int keep);
    static std::vector<OridentDir2> getNextDirs2(const std::vector<OridentDir2>& dirs);
    // Unlike the mesh lists, out holds shared pointers, so its entries keep their data alive by
    // themselves.
    static void getSlcApplyMat(const std::vector<SlcPtr>& slcs, const std::vector<bramesh::Matrix4>& matrices,
                               std::vector<SlcPtr>& out);

    std::vector<OridentDir2> initDirs2;
    std::vector<OridentDir3> initDirs3;
    CallBack callBack = nullptr;
    void* callBackData = nullptr;
    float progressBegin = 0.0f;
    float progressEnd = 100.0f;

private:
    // Being const, it cannot hand initDirs3 itself to procDirs3, which changes its list; it has to
    // work on a copy, and the starting candidates stay intact for the next search.
    bramesh::Vector3 search3(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& scale,
                             Measure measure) const;
    void report(int level, int levels) const;
};

} // namespace graph
