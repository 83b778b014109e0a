/*
 * Repairs a model by passing its mesh to a separate worker process and reading the result back.
 * repairWithVelmora drives the steps: WireInput builds the wire mesh in a centred frame,
 * writeWireMesh stores it in a temporary folder, and the worker's answer goes through
 * settleAtPlacement and outputMesh back to the model's coordinates. One RepairCoordinateFrame
 * serves both directions, so it must stay the same for the whole run. One clock covers preparation
 * and worker, and the cancel flag is read between steps. The result is 0 for a repair, 1001 for a
 * cancel, 1002 for spent time, and other codes for failures.
 */
#include "RepairPipelineAdapter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <numeric>
#include <vector>

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <tbb/scalable_allocator.h>

#include <malloc.h>

#include <atomic>

#include "ModelManagerErrors.h"
#include "RepairBudget.h"
#include <tolvikclient/RepairProcess.h>
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/RgbaConvert.h"
#include "graph/Singleton.h"
#include "logging/PrivateTempDir.h"
#include "tolvikwire/RepairWire.h"

Q_LOGGING_CATEGORY(tesRepairLog, "repair")

namespace graph {

namespace {

// The largest finite float. A double beyond it has no float to be converted to, so narrow() tests
// against it before the cast.
constexpr double kFloatMax = 3.4028234663852886e38;

// Throws instead of giving an infinite or undefined coordinate: 1e39 is a finite double but no
// float, and NaN fails the first test. Both directions of the frame end here, so a bad vertex
// stops the repair on the way in and on the way out.
std::array<float, 3> narrow(const double v[3])
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::abs(v[i]) > kFloatMax)
            throw std::invalid_argument("Invalid repair coordinate");
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// The wire's wrap codes are 0 for repeat, 1 for clamp and 2 for mirrored. modelWrap is the inverse
// and must change together with this; it reads an unknown code as repeat.
std::uint32_t wireWrap(Material::WrapType w)
{
    return w == Material::MirroredRepeat ? 2u : w == Material::ClampToEdge ? 1u : 0u;
}

Material::WrapType modelWrap(std::uint32_t w)
{
    return w == 1u ? Material::ClampToEdge : w == 2u ? Material::MirroredRepeat : Material::Repeat;
}

// Compares exactly, with no tolerance. A NaN component is unequal even to itself, so such a colour
// gets a wire material of its own each time.
bool sameColor(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

QString elapsedText(double v)
{
    // Seventeen significant digits are enough to get the same double back from the text, so logged
    // frames can be rebuilt exactly.
    return QString::number(v, 'g', 17);
}

// The model's mesh as the worker reads it: positions in the repair frame,
// one wire material per distinct colour and texture, and per corner the UVs
// or colours when any part of the model carries them. A mirroring frame
// turns each face round, so that it keeps facing out.
class WireInput
{
public:
    // Keeps references to the model, its mesh and the frame, which must outlive this object. The
    // model must have a mesh, since the pointer is followed here without a test; repairWithVelmora
    // checks it beforehand.
    WireInput(const MeshModel& model, const RepairCoordinateFrame& frame)
        : m_model(model), m_mesh(*model.getModelMesh()), m_frame(frame), m_colorMode(static_cast<int>(model.colorMode()))
    {
    }

    // To be called once per object: the finished mesh is moved out of m_wire at the end.
    repairwire::Mesh build();

private:
    int effectiveMode(const RenderSubMesh& sub) const
    {
        // A mode set on the whole model overrides that of its parts; 0 leaves the choice to each
        // part. In the code below, 1 stands for the model's colour, 2 for corner colours and 3 for
        // a texture.
        return m_colorMode != 0 ? m_colorMode : static_cast<int>(sub.colorMode());
    }
    void copyPositions();
    void reserveCorners();
    std::uint32_t materialIndex(const RenderSubMesh& sub, int mode, const Color& base);
    void appendFaces(const RenderSubMesh& sub, int mode, const Color& base, std::uint32_t index);

    const MeshModel& m_model;
    const RenderMesh& m_mesh;
    const RepairCoordinateFrame& m_frame;
    const int m_colorMode;
    Color m_modelColor;
    repairwire::Mesh m_wire;
    // Both flags hold for the whole mesh, not for a part: as soon as one part needs the list,
    // every corner of every part gets an entry, so that a corner's number finds its values.
    bool m_wantColors = false;
    bool m_wantUvs = false;
    // Beside each wire material, the image it came from, to tell textures apart.
    std::vector<QImage> m_keptImages;
    // These two sums serve the log line alone. Two parts sharing one 1024 by 1024 texture count 8
    // MiB before and 4 MiB after.
    std::uint64_t m_bytesBefore = 0;
    std::uint64_t m_bytesAfter = 0;
};

void WireInput::copyPositions()
{
    // The vertices keep their order and number, so the facet indices of the parts can go onto the
    // wire as they are.
    m_wire.positions.reserve(m_mesh.vertices().size() * 3);
    for (const auto& v : m_mesh.vertices()) {
        const double p[3] = {v.x, v.y, v.z};
        const auto q = m_frame.input(p);
        m_wire.positions.insert(m_wire.positions.end(), q.begin(), q.end());
    }
}

// Corner colours go along when a part shows them, UVs when a part shows a
// texture; the lists are sized once for every corner.
void WireInput::reserveCorners()
{
    std::size_t indexCount = 0;
    for (const auto& sub : m_mesh.subMeshes()) {
        if (!sub)
            continue;
        indexCount += sub->facets().size();
        if (effectiveMode(*sub) == 2 && !sub->colorIndices().empty())
            m_wantColors = true;
        if (effectiveMode(*sub) == 3 && !sub->coordsIndices().empty())
            m_wantUvs = true;
    }
    // Two parts of 100 faces each make 600 indices, 200 face materials, 1200 UV floats and 2400
    // colour floats.
    m_wire.indices.reserve(indexCount);
    m_wire.faceMaterials.reserve(indexCount / 3);
    m_wire.materials.reserve(m_mesh.subMeshes().size());
    if (m_wantUvs)
        m_wire.cornerUvs.reserve(indexCount * 2);
    if (m_wantColors)
        m_wire.cornerColors.reserve(indexCount * 4);
}

// The index of the wire material with this part's colour and texture,
// added when no earlier part had them.
std::uint32_t WireInput::materialIndex(const RenderSubMesh& sub, int mode, const Color& base)
{
    const auto& material = sub.material();
    repairwire::Material candidate;
    candidate.color = {base.r, base.g, base.b, base.a};
    QImage image;
    // A textured part whose image is missing or null goes on by its colour alone; its image stays
    // null, and no pixels are sent.
    if (mode == 3 && material && material->texture() && !material->texture()->isNull()) {
        repairwire::require(sub.coordsIndices().size() == sub.facets().size());
        // One pixel format for all, so that equal pictures stored differently still match below,
        // and the row copy can count on four bytes a pixel.
        image = material->texture()->convertToFormat(QImage::Format_RGBA8888);
        candidate.width = static_cast<std::uint32_t>(image.width());
        candidate.height = image.height();
        candidate.wrapU = wireWrap(material->wrapTypeU());
        candidate.wrapV = wireWrap(material->wrapTypeV());
        m_bytesBefore += static_cast<std::uint64_t>(image.sizeInBytes());
    }
    auto& materials = m_wire.materials;
    for (std::size_t k = 0; k < materials.size(); ++k) {
        // The cheap fields are compared first, and the pixels only when all of those agree. Two
        // null images are equal, so untextured parts of the same colour share one material.
        const auto& have = materials[k];
        if (sameColor(have.color, candidate.color) && have.width == candidate.width &&
            have.height == candidate.height && have.wrapU == candidate.wrapU && have.wrapV == candidate.wrapV &&
            m_keptImages[k] == image)
            return static_cast<std::uint32_t>(k);
    }
    if (!image.isNull()) {
        // Rows bottom first, packed.
        const int w = image.width(), h = image.height();
        // Widened before the product: a 30000 by 30000 image needs 3,600,000,000 bytes, more than
        // an int holds.
        candidate.pixels.resize(static_cast<std::size_t>(w) * h * 4);
        // Copied row by row because the order turns over: with a height of 3, wire row 0 is image
        // row 2. outputMesh turns the rows back in the same way.
        for (int y = 0; y < h; ++y)
            std::memcpy(candidate.pixels.data() + static_cast<std::size_t>(y) * w * 4, image.constScanLine(h - 1 - y),
                        static_cast<std::size_t>(w) * 4);
        m_bytesAfter += candidate.pixels.size();
    }
    materials.push_back(std::move(candidate));
    // Added for untextured materials too, as a null image, so that entry k here always belongs to
    // wire material k.
    m_keptImages.push_back(image);
    return static_cast<std::uint32_t>(materials.size() - 1);
}

void WireInput::appendFaces(const RenderSubMesh& sub, int mode, const Color& base, std::uint32_t index)
{
    static constexpr int cornerOrder[2][3] = {{0, 1, 2}, {0, 2, 1}};
    // A negative determinant means that the frame mirrors. Corners 7, 8, 9 then go out as 7, 9, 8;
    // the UVs and colours are read through the same corner number and so move along with their
    // vertex.
    const bool mirrored = m_frame.determinant < 0.0;
    const auto& facets = sub.facets();
    const auto& coordIdx = sub.coordsIndices();
    const auto& colorIdx = sub.colorIndices();
    for (std::size_t f = 0; f < facets.size(); f += 3) {
        m_wire.faceMaterials.push_back(index);
        for (int c : cornerOrder[mirrored ? 1 : 0]) {
            const std::size_t corner = f + static_cast<std::size_t>(c);
            m_wire.indices.push_back(facets[corner]);
            if (m_wantUvs) {
                // A part without a texture still writes 0, 0 for each corner. Without this filler,
                // the UVs of the parts after it would slide onto the wrong corners.
                if (mode == 3 && !coordIdx.empty()) {
                    repairwire::require(coordIdx.size() == facets.size());
                    // at() throws on an index beyond the list, so a damaged model ends the repair
                    // instead of reading past the end.
                    const auto& uv = m_mesh.coords().at(coordIdx[corner]);
                    m_wire.cornerUvs.push_back(uv.x);
                    m_wire.cornerUvs.push_back(uv.y);
                } else {
                    m_wire.cornerUvs.push_back(0.0f);
                    m_wire.cornerUvs.push_back(0.0f);
                }
            }
            if (m_wantColors) {
                // A corner without a colour of its own takes the part's base colour, which keeps
                // the list at four floats per corner.
                Color cc = base;
                if (mode == 2 && !colorIdx.empty()) {
                    repairwire::require(colorIdx.size() == facets.size());
                    cc.setAsRGBA(m_mesh.colors().at(colorIdx[corner]));
                }
                m_wire.cornerColors.insert(m_wire.cornerColors.end(), {cc.r, cc.g, cc.b, cc.a});
            }
        }
    }
}

repairwire::Mesh WireInput::build()
{
    copyPositions();
    m_modelColor = m_model.color();
    m_wire.uniformColor = {m_modelColor.r, m_modelColor.g, m_modelColor.b, m_modelColor.a};
    reserveCorners();
    for (const auto& sub : m_mesh.subMeshes()) {
        if (!sub || sub->facets().empty())
            continue;
        // appendFaces steps through the facets in threes and reads all three corners, so a part
        // with a loose index must be refused before it gets there.
        repairwire::require(sub->facets().size() % 3 == 0);
        const int mode = effectiveMode(*sub);
        const auto& material = sub->material();
        // The model's colour is used in mode 1 and for a part without a material; otherwise the
        // material's colour is the base that the corner colours may replace.
        const Color base = (mode == 1 || m_colorMode == 1 || !material) ? m_modelColor : material->color();
        const std::uint32_t index = materialIndex(*sub, mode, base);
        appendFaces(*sub, mode, base, index);
    }
    // Checked before anything is written, so an inconsistent mesh shows up here and not as a
    // failure of the worker.
    m_wire.validate();
    if (tesRepairLog().isInfoEnabled())
        qCInfo(tesRepairLog).noquote() << "REPAIR_INPUT_CACHE submeshes" << m_mesh.subMeshes().size() << "materials"
                                       << m_wire.materials.size() << "texture_bytes_before" << m_bytesBefore
                                       << "texture_bytes_after" << m_bytesAfter;
    return std::move(m_wire);
}

repairwire::Mesh inputMesh(const MeshModel& model, const RepairCoordinateFrame& frame)
{
    return WireInput(model, frame).build();
}

// Empties wire as it goes: each list is freed once it has been copied, which keeps the wire mesh
// and the new mesh from both being whole in memory. The mirrored argument must match the turn made
// in appendFaces, since swapping the same two corners again restores the original facing.
std::shared_ptr<RenderMesh> outputMesh(repairwire::Mesh& wire, const RepairCoordinateFrame& frame, bool mirrored)
{
    auto mesh = std::make_shared<RenderMesh>();
    mesh->vertices().reserve(wire.positions.size() / 3);
    for (std::size_t i = 0; i + 2 < wire.positions.size(); i += 3) {
        const double q[3] = {wire.positions[i], wire.positions[i + 1], wire.positions[i + 2]};
        const auto p = frame.output(q);
        mesh->vertices().emplace_back(p[0], p[1], p[2]);
    }
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(wire.positions);
    mesh->coords().reserve(wire.cornerUvs.size() / 2);
    for (std::size_t i = 0; i + 1 < wire.cornerUvs.size(); i += 2)
        mesh->coords().emplace_back(wire.cornerUvs[i], wire.cornerUvs[i + 1]);
    // Noted before the list is emptied, since the face loop below still has to know whether there
    // were UVs. hasColors is taken early for the same reason.
    const bool hasUvs = !wire.cornerUvs.empty();
    std::vector<float>().swap(wire.cornerUvs);
    mesh->colors().reserve(wire.cornerColors.size() / 4);
    for (std::size_t i = 0; i + 3 < wire.cornerColors.size(); i += 4)
        mesh->colors().push_back(
            Color(wire.cornerColors[i], wire.cornerColors[i + 1], wire.cornerColors[i + 2], wire.cornerColors[i + 3])
                .getAsRGBA());
    const bool hasColors = !wire.cornerColors.empty();
    std::vector<float>().swap(wire.cornerColors);

    const std::size_t faces = wire.indices.size() / 3;
    // With no material per face, all faces share material 0, or noMaterial when the wire has no
    // materials at all.
    const auto materialOf = [&](std::size_t f) -> std::uint32_t {
        if (!wire.faceMaterials.empty())
            return wire.faceMaterials[f];
        return wire.materials.empty() ? repairwire::noMaterial : 0u;
    };
    struct Group
    {
        std::size_t indexCount = 0;
        std::shared_ptr<RenderSubMesh> subMesh;
    };
    std::map<std::uint32_t, Group> groups;
    if (wire.indices.size() >= 3) {
        // The first pass only counts, so that each part's lists can be reserved at their final
        // size. The second creates a part at the first face of its material, so the parts follow
        // the order of the faces and not the order of the map.
        for (std::size_t f = 0; f < faces; ++f)
            groups[materialOf(f)].indexCount += 3;
        for (std::size_t f = 0; f < faces; ++f) {
            const std::uint32_t mi = materialOf(f);
            Group& group = groups[mi];
            if (!group.subMesh) {
                group.subMesh = mesh->createSubMesh();
                group.subMesh->facets().reserve(group.indexCount);
                if (hasUvs)
                    group.subMesh->coordsIndices().reserve(group.indexCount);
                if (hasColors)
                    group.subMesh->colorIndices().reserve(group.indexCount);
                auto material = std::make_shared<Material>();
                // at() throws on an index beyond the materials. Faces without a material take the
                // uniform colour, and a colour that does not have exactly four components becomes
                // opaque white.
                const std::vector<float>& c =
                    mi != repairwire::noMaterial ? wire.materials.at(mi).color : wire.uniformColor;
                material->setColor(c.size() == 4 ? Color(c[0], c[1], c[2], c[3]) : Color(1.0f, 1.0f, 1.0f, 1.0f));
                if (mi != repairwire::noMaterial && !wire.materials[mi].pixels.empty()) {
                    const auto& wm = wire.materials[mi];
                    // At four bytes a pixel, this width makes a row of 2,147,483,644 bytes, the
                    // last that still fits in a signed 32-bit int.
                    repairwire::require(wm.width <= 0x1FFFFFFFu && wm.height >= 0);
                    QImage image(static_cast<int>(wm.width), wm.height, QImage::Format_RGBA8888);
                    // QImage reports a failed allocation only by being null; thrown as bad_alloc,
                    // it ends the repair before scanLine is used.
                    if (image.isNull())
                        throw std::bad_alloc();
                    const int w = static_cast<int>(wm.width);
                    // The wire holds the bottom row first.
                    for (int y = 0; y < wm.height; ++y)
                        std::memcpy(image.scanLine(wm.height - 1 - y),
                                    wm.pixels.data() + static_cast<std::size_t>(y) * w * 4,
                                    static_cast<std::size_t>(w) * 4);
                    material->setTexture(std::make_shared<QImage>(std::move(image)));
                    material->setWrapType(modelWrap(wm.wrapU), modelWrap(wm.wrapV));
                }
                group.subMesh->setMaterial(material);
                group.subMesh->setColorMode(material->texture() ? ColorMode::Texture
                                            : hasColors         ? ColorMode::PerCorner
                                                                : ColorMode::Texture);
            }
            static const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
            for (int c : order[mirrored ? 1 : 0]) {
                // The UV and colour lists hold one entry per wire corner, so the corner's number
                // is itself the index: face 2 with c = 1 gives corner 7. The vertex, by contrast,
                // is looked up in the wire's indices.
                const std::uint32_t corner = static_cast<std::uint32_t>(3 * f + c);
                group.subMesh->facets().push_back(wire.indices[corner]);
                if (hasUvs)
                    group.subMesh->coordsIndices().push_back(corner);
                if (hasColors)
                    group.subMesh->colorIndices().push_back(corner);
            }
        }
    }
    // The rest of the wire mesh, pixels included, is freed before the normals are made, which need
    // memory of their own.
    wire = repairwire::Mesh();
    repairmemory::releaseUnused();
    // The preview colours are an extra: if the conversion fails, the repair still counts and only
    // a warning is logged.
    if (!mesh->colors().empty()) {
        if (!Singleton<RgbaConvert>::getInstance()->convertFromColorArray(mesh->colors(), mesh->simulationColors()))
            qCWarning(tesRepairLog) << "Repair preview color conversion failed; using source colors";
    }
    mesh->generateNormal();
    mesh->updateBoundingBox();
    return mesh;
}

// The float step where the model's vertices lie (the largest coordinate's),
// as the worker's frame scales it: re-centred, the mesh no longer shows it.
double placementGridMm(const std::vector<bramesh::Vector3>& vertices, const RepairCoordinateFrame& frame)
{
    float largest = 0.0f;
    for (const auto& v : vertices)
        largest = std::max({largest, std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    // For a largest coordinate of 200 the next float is about 0.0000153 away, the spacing of
    // floats between 128 and 256.
    const double step = double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - largest;
    double stretch = 0.0;
    // The largest sum of absolute values in a row is the most the matrix can stretch an equal step
    // on all three axes. A uniform scale of 2 thus doubles the step above to about 0.0000305.
    for (const auto& row : frame.linear)
        stretch = std::max(stretch, std::abs(row[0]) + std::abs(row[1]) + std::abs(row[2]));
    const double grid = step * stretch;
    // At the largest finite float the next one is infinity; 0 is passed on then instead of a
    // useless step.
    return std::isfinite(grid) ? grid : 0.0;
}

// True only when the cross product of two edges is exactly zero, so a very thin face still counts
// as having area. The work is done in double, where the difference of two nearby floats is exact.
bool zeroArea(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c)
{
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    return e1[1] * e2[2] - e1[2] * e2[1] == 0.0 && e1[2] * e2[0] - e1[0] * e2[2] == 0.0 &&
           e1[0] * e2[1] - e1[1] * e2[0] == 0.0;
}

// Each collapsed face ends up either dropped or degenerate, so collapsed is the sum of the other
// two.
struct WriteBack
{
    std::uint64_t collapsed = 0;  // faces with area in the worker's frame and none at the placement
    std::uint64_t dropped = 0;    // of those, faces gone once their coinciding corners are one
    std::uint64_t degenerate = 0; // faces still without area at the placement
};

// The worker repaired the mesh re-centred, on a finer float grid than the
// placement's: narrowed back there, corners a few steps apart coincide and
// their faces collapse. Such corners become one vertex, which drops the
// collapsed faces between them as an edge collapse does; a face that keeps
// three corners yet no area is left for the caller to refuse. Faces the
// worker itself left without area are its own and stay as they are.
WriteBack settleAtPlacement(repairwire::Mesh& wire, const RepairCoordinateFrame& frame)
{
    const std::size_t vertexCount = wire.positions.size() / 3;
    const std::size_t faces = wire.indices.size() / 3;
    std::vector<std::array<float, 3>> placed(vertexCount);
    // The same conversion as in outputMesh, so the test sees exactly the floats the model will
    // get.
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const double q[3] = {wire.positions[3 * i], wire.positions[3 * i + 1], wire.positions[3 * i + 2]};
        placed[i] = frame.output(q);
    }
    const auto position = [&](std::uint32_t v) {
        return std::array<float, 3>{wire.positions[3 * v], wire.positions[3 * v + 1], wire.positions[3 * v + 2]};
    };
    // A face that repeats a corner or has no area already in the worker's frame. The pass that
    // joins corners and the one that drops faces must both leave these out by the same test.
    const auto own = [&](const std::uint32_t* t) {
        return t[0] == t[1] || t[1] == t[2] || t[2] == t[0] || zeroArea(position(t[0]), position(t[1]), position(t[2]));
    };
    WriteBack back;
    std::vector<std::uint32_t> one;
    // Follows the links to the vertex that stands for the whole group, and shortens the path on
    // the way by pointing each visited vertex at its grandparent. With 0 linked to 1 and 1 to 2,
    // root(0) returns 2 and leaves 0 linked to 2.
    const auto root = [&](std::uint32_t v) {
        while (one[v] != v)
            v = one[v] = one[one[v]];
        return v;
    };
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t* t = &wire.indices[3 * f];
        if (own(t) || !zeroArea(placed[t[0]], placed[t[1]], placed[t[2]]))
            continue;
        ++back.collapsed;
        // The table is made at the first collapsed face, so a mesh without any does not pay for
        // it.
        if (one.empty()) {
            one.resize(vertexCount);
            std::iota(one.begin(), one.end(), 0u);
        }
        // Only corners with equal placed positions are joined, so all members of a group lie on
        // one point, and it does not matter which of them becomes the root.
        for (int k = 0; k < 3; ++k)
            if (placed[t[k]] == placed[t[(k + 1) % 3]])
                one[root(t[k])] = root(t[(k + 1) % 3]);
    }
    // Also keeps root() from being called while its table is still empty.
    if (back.collapsed == 0)
        return back;
    std::vector<std::uint8_t> keep(faces, 1);
    // A pass of its own, because every join must be known first: a later face can join corners
    // that an earlier face uses.
    for (std::size_t f = 0; f < faces; ++f) {
        std::uint32_t* t = &wire.indices[3 * f];
        // Taken before the corners are rewritten below, since the test reads them through t.
        const bool ownBefore = own(t);
        const std::uint32_t joined[3] = {root(t[0]), root(t[1]), root(t[2])};
        const bool repeated = joined[0] == joined[1] || joined[1] == joined[2] || joined[2] == joined[0];
        // If corners 4 and 5 were joined, the face 4, 5, 9 becomes 5, 5, 9 and goes. Its
        // neighbours, rewritten to the same vertex, close the gap.
        if (!ownBefore && repeated) {
            keep[f] = 0;
            ++back.dropped;
            continue;
        }
        if (!ownBefore) {
            // A face with three distinct vertices takes the joined ones, so it stays connected to
            // the faces around it. If it still has no area, its corners lie on one line at
            // different points, and no joining can remove it.
            std::copy(joined, joined + 3, t);
            if (zeroArea(placed[t[0]], placed[t[1]], placed[t[2]]))
                ++back.degenerate;
        }
    }
    // The kept faces and their corners, in order.
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        if (!keep[f])
            continue;
        // Packs the lists in place. kept is never above f, so a face is written at or before its
        // old place, and no face still to be read is lost. Each face has 3 indices, 6 UV floats
        // and 12 colour floats, and all lists must move together.
        std::copy_n(wire.indices.begin() + 3 * f, 3, wire.indices.begin() + 3 * kept);
        if (!wire.faceMaterials.empty())
            wire.faceMaterials[kept] = wire.faceMaterials[f];
        if (!wire.cornerUvs.empty())
            std::copy_n(wire.cornerUvs.begin() + 6 * f, 6, wire.cornerUvs.begin() + 6 * kept);
        if (!wire.cornerColors.empty())
            std::copy_n(wire.cornerColors.begin() + 12 * f, 12, wire.cornerColors.begin() + 12 * kept);
        ++kept;
    }
    // The positions are not packed: vertices that no face uses any more stay in the list, and so
    // the remaining indices need no renumbering.
    wire.indices.resize(3 * kept);
    if (!wire.faceMaterials.empty())
        wire.faceMaterials.resize(kept);
    if (!wire.cornerUvs.empty())
        wire.cornerUvs.resize(6 * kept);
    if (!wire.cornerColors.empty())
        wire.cornerColors.resize(12 * kept);
    return back;
}

} // namespace

void RepairCoordinateFrame::finish(const float* t, const double lo[3], const double hi[3])
{
    // Each bound is halved before the sum, so the sum cannot overflow: -10 and 30 give -5 + 15 =
    // 10.
    for (int a = 0; a < 3; ++a)
        center[a] = lo[a] * 0.5 + hi[a] * 0.5;
    // Takes the 3 by 3 part of a row-major 4 by 4 matrix. The translation, in elements 3, 7 and
    // 11, is left out on purpose: the centre takes its place, and output() has none to undo.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            linear[r][c] = static_cast<double>(t[r * 4 + c]);
    const auto& l = linear;
    determinant = l[0][0] * (l[1][1] * l[2][2] - l[1][2] * l[2][1]) - l[0][1] * (l[1][0] * l[2][2] - l[1][2] * l[2][0]) +
                  l[0][2] * (l[1][0] * l[2][1] - l[1][1] * l[2][0]);
    // Without an inverse the result could not be brought back, so a flat or non-finite transform
    // is refused before the worker runs.
    if (determinant == 0.0 || !std::isfinite(determinant))
        throw std::invalid_argument("Singular repair transform");
    // The adjugate, that is the cofactors transposed; divided by the determinant it is the
    // inverse.
    const double adj[3][3] = {
        {l[1][1] * l[2][2] - l[1][2] * l[2][1], l[0][2] * l[2][1] - l[0][1] * l[2][2],
         l[0][1] * l[1][2] - l[0][2] * l[1][1]},
        {l[1][2] * l[2][0] - l[1][0] * l[2][2], l[0][0] * l[2][2] - l[0][2] * l[2][0],
         l[0][2] * l[1][0] - l[0][0] * l[1][2]},
        {l[1][0] * l[2][1] - l[1][1] * l[2][0], l[0][1] * l[2][0] - l[0][0] * l[2][1],
         l[0][0] * l[1][1] - l[0][1] * l[1][0]},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            inverse[r][c] = adj[r][c] / determinant;
            // A determinant close to zero passes the test above, yet can still push a quotient to
            // infinity.
            if (!std::isfinite(inverse[r][c]))
                throw std::invalid_argument("Invalid repair inverse");
        }
}

// Moves the centre to the origin and then applies the linear part. Near the origin floats lie
// closer together, so a model placed far out keeps more detail on its way to the worker.
std::array<float, 3> RepairCoordinateFrame::input(const double p[3]) const
{
    const double d[3] = {p[0] - center[0], p[1] - center[1], p[2] - center[2]};
    double out[3];
    // The leading 0.0 keeps a result from being negative zero when all three products are.
    for (int i = 0; i < 3; ++i)
        out[i] = ((0.0 + linear[i][0] * d[0]) + linear[i][1] * d[1]) + linear[i][2] * d[2];
    return narrow(out);
}

// Undoes input(), apart from float rounding. With centre 10 and scale 2, the coordinate 13 goes
// out as 6 and comes back as 10 + 0.5 * 6 = 13.
std::array<float, 3> RepairCoordinateFrame::output(const double q[3]) const
{
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = ((center[i] + inverse[i][0] * q[0]) + inverse[i][1] * q[1]) + inverse[i][2] * q[2];
    return narrow(out);
}

namespace repairmemory {
namespace {
// Atomic, since releases can come from several threads while releaseCount() reads the number.
std::atomic<std::uint64_t> s_releases{0};
}

void releaseUnused()
{
    // The scalable allocator sets itself up with its first allocation. Its
    // clean-up commands before that take the thread's value under the
    // process's first thread key (another library's) for its own thread
    // cache and can spin for ever on it; in a process where OpenCASCADE has
    // not yet been loaded, nothing else may have allocated through it.
    static const bool allocatorReady = [] {
        // The initialiser of a local static runs once even when several threads arrive together,
        // and the others wait for it, so no clean-up command below can come before this first
        // allocation.
        scalable_free(scalable_malloc(1));
        return true;
    }();
    (void)allocatorReady;
    scalable_allocation_command(TBBMALLOC_CLEAN_THREAD_BUFFERS, nullptr);
    scalable_allocation_command(TBBMALLOC_CLEAN_ALL_BUFFERS, nullptr);
    // A freed mesh of many mid-sized blocks stays in the heap's arenas
    // (the repair runs on a task thread, with an arena of its own) until
    // they are trimmed.
    malloc_trim(0);
    ++s_releases;
}

std::uint64_t releaseCount()
{
    return s_releases.load();
}
} // namespace repairmemory

// Returns false when the file itself failed, with the reason in failure if the caller gave a
// string. A mesh that cannot be streamed for another reason leaves as an exception. The file is
// left where it is; the caller's temporary folder disposes of it.
bool writeWireMesh(repairwire::Mesh& mesh, const QString& path, std::string* failure)
{
    QFile file(path);
    const auto refused = [&] {
        if (failure)
            *failure = repairwire::writeFailure(file);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return refused();
    QDataStream stream(&file);
    // Fixed because the layout of a QDataStream depends on its version; readWireMesh sets the same
    // one.
    stream.setVersion(repairwire::streamVersion);
    try {
        mesh.stream(stream, false);
    } catch (const std::runtime_error&) {
        // The mesh throws the same type for bad content and for a failed write, so the state of
        // the stream and the file decides which it was.
        if (stream.status() == QDataStream::WriteFailed || file.error() != QFileDevice::NoError)
            return refused();
        throw;
    }
    // A cut-off copy would reach the worker as damaged data.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return refused();
    return true;
}

namespace {

void logCoordinates(const ModelPtr& model, const RepairCoordinateFrame& frame, const float* t)
{
    // Leaves before any text is built when the category is off.
    if (!tesRepairLog().isInfoEnabled())
        return;
    QStringList elements;
    for (int i = 0; i < 16; ++i)
        elements << elapsedText(static_cast<double>(t[i]));
    qCInfo(tesRepairLog) << "REPAIR_COORDINATES model" << QString::fromStdString(model->fileName())
                         << "frame local_mm center" << elapsedText(frame.center[0]) << elapsedText(frame.center[1])
                         << elapsedText(frame.center[2]) << "determinant" << elapsedText(frame.determinant)
                         << "transform" << elements.join(',');
}

// False when the file cannot be opened; throws when it is damaged.
bool readWireMesh(const QString& path, repairwire::Mesh& mesh)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    {
        QDataStream stream(&file);
        stream.setVersion(repairwire::streamVersion);
        mesh.stream(stream, true);
    }
    file.close();
    return true;
}

// Hands a write failure text (the wire's) to the caller's callback.
void reportWriteFailure(const RepairOptions& options, const std::string& text)
{
    const std::string reason = repairwire::writeFailureReason(text);
    // Text that holds no write failure reason is not passed on, nor is anything when the caller
    // set no callback.
    if (reason.empty() || !options.onWriteFailure)
        return;
    // A full disk is told by the flag alone, with an empty text; any other reason comes as text
    // with the flag false.
    const bool full = reason == repairwire::diskFullReason;
    options.onWriteFailure(full, full ? QString() : QString::fromStdString(reason));
}

// The adapter's code for a worker run that did not succeed.
int failedRunCode(const repairprocess::Result& run, const RepairOptions& options)
{
    // The worker's exit code counts only if the run was not stopped: 3 becomes 2 and the rest
    // become 1, with 9 also passed on as a write failure. If a run was both cancelled and timed
    // out, the cancel wins and gives 1001.
    if (!run.cancelled && !run.timedOut) {
        qCWarning(tesRepairLog) << "Velmora repair failed:" << run.code << run.errorOutput;
        if (run.code == 9)
            reportWriteFailure(options, run.errorOutput.toStdString());
        return run.code == 3 ? 2 : 1;
    }
    qCWarning(tesRepairLog).noquote() << "Velmora repair stopped: cancelled" << (run.cancelled ? "true" : "false")
                                      << "timeout" << (run.timedOut ? "true" : "false") << "diagnostics"
                                      << QString::fromUtf8(run.errorOutput);
    return run.cancelled ? 1001 : 1002;
}

} // namespace

// result is assigned only at the very end, so on every other outcome the caller's pointer keeps
// its old mesh.
int repairWithVelmora(const ModelPtr& model, std::shared_ptr<RenderMesh>& result,
                      void (*progress)(int percent, void* user), void* user, const RepairOptions& options)
{
    QElapsedTimer clock;
    clock.start();
    repairmemory::Cleanup cleanup;
    const auto cancelled = [&] { return options.cancelFlag && options.cancelFlag->load(); };
    if (cancelled())
        return 1001;
    if (!model || !PublicFunc::isMeshModel(model))
        return 1;
    const auto reportPhase = [&](RepairPhase phase, int percent) {
        if (options.onPhase)
            options.onPhase(phase, clock.elapsed());
        if (progress)
            progress(percent, user);
    };
    return runGuarded([&]() -> int {
        reportPhase(RepairPhase::PreparingMesh, 0);
        const bramesh::Matrix4 transform = model->realTransformedMatrix();
        const float det = transform.determinant();
        // A first, coarse limit on nearly flat models: a uniform scale of 0.00001 has a
        // determinant of 1e-15 and is refused, while 0.001 gives 1e-9 and passes.
        if (!std::isfinite(det) || std::abs(det) < 1e-12f)
            return 1;
        const auto meshModel = PublicFunc::modelToMeshModel(model);
        const auto& renderMesh = meshModel->getModelMesh();
        if (!renderMesh)
            return 1;
        const auto& vertices = renderMesh->vertices();
        const float* t = &transform.m[0][0];
        const RepairCoordinateFrame frame(t, vertices.size(), [&](std::uint64_t i) {
            const auto& v = vertices[i];
            return std::array<float, 3>{v.x, v.y, v.z};
        });
        logCoordinates(model, frame, t);
        repairwire::Mesh wire = inputMesh(*meshModel, frame);
        if (cancelled())
            return 1001;

        std::string tempError;
        const auto tempBase = tes::log::privateTempDir(tempError);
        // The X's are replaced by a unique ending, so repairs that run side by side do not share
        // files. The folder and both meshes in it are deleted when dir goes out of scope, also on
        // an early return or an exception.
        QTemporaryDir dir(QString::fromStdString((tempBase / "repair-XXXXXX").string()));
        if (!tempError.empty() || !dir.isValid())
            return 1;
        const QString inputPath = dir.filePath(QStringLiteral("input.mesh"));
        const QString outputPath = dir.filePath(QStringLiteral("output.mesh"));
        std::string writeFailure;
        if (!writeWireMesh(wire, inputPath, &writeFailure)) {
            qCWarning(tesRepairLog).noquote() << "Velmora repair input not written:"
                                              << QString::fromStdString(writeFailure);
            reportWriteFailure(options, writeFailure);
            return 1;
        }
        // The mesh is on disk now; its copy here is freed before the worker starts and needs
        // memory for its own.
        wire = repairwire::Mesh();
        repairmemory::releaseUnused();

        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Tolvik");
        const qint64 preparedMs = clock.elapsed();
        // The preparation counts against the caller's limit: 60000 ms with 4000 spent leaves the
        // worker 56000. With nothing left, the worker is not started and the result is 1002.
        const std::uint32_t workerMs = remainingMs(options.timeoutMs, preparedMs);
        if (workerMs == 0)
            return 1002;
        qCInfo(tesRepairLog).noquote() << "REPAIR_PREPARATION elapsed_ms" << preparedMs << "input_bytes"
                                       << QFileInfo(inputPath).size();
        // A copy, so that the cancel flag and the other settings go along while the time limit,
        // the grid and the phase callback are replaced.
        RepairOptions workerOptions = options;
        workerOptions.timeoutMs = workerMs;
        workerOptions.gridMm = placementGridMm(vertices, frame);
        // The worker's own time is ignored in favour of this function's clock, so the times the
        // caller sees go on from the preparation instead of starting again.
        workerOptions.onPhase = [&](RepairPhase phase, long long) {
            if (options.onPhase)
                options.onPhase(phase, clock.elapsed());
        };
        const auto run = repairprocess::run(program, inputPath, outputPath, workerOptions, [&](int percent) {
            if (progress)
                progress(percent, user);
        });
        if (run.cancelled || run.timedOut || run.code != 0)
            return failedRunCode(run, options);
        // Asked again because a cancel raised just after the worker finished does not show in run.
        if (cancelled())
            return 1001;
        reportPhase(RepairPhase::LoadingRepairedMesh, 92);
        repairwire::Mesh repaired;
        if (!readWireMesh(outputPath, repaired))
            return 1;
        if (cancelled())
            return 1001;
        // Must come before outputMesh, which frees the worker's positions while it converts them.
        const WriteBack back = settleAtPlacement(repaired, frame);
        if (back.collapsed != 0)
            qCInfo(tesRepairLog).noquote() << "REPAIR_WRITE_BACK collapsed_faces" << back.collapsed << "dropped_faces"
                                           << back.dropped << "degenerate_faces" << back.degenerate;
        // A result that is no longer a surface where the model lies is no repair.
        if (back.degenerate != 0 || repaired.indices.empty()) {
            qCWarning(tesRepairLog).noquote() << "Velmora repair result collapses at the model's placement:"
                                              << back.degenerate << "faces without area";
            return 1;
        }
        // The same sign test as in appendFaces, so faces that were turned for the worker are
        // turned back.
        result = outputMesh(repaired, frame, frame.determinant < 0.0);
        reportPhase(RepairPhase::LoadingRepairedMesh, 94);
        return 0;
    });
}

} // namespace graph
