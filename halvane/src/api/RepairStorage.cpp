/*
 * Lends out pointer-and-count views of vectors that the storage objects own, and answers whether
 * an address lies within that storage. The views copy no mesh data, so they hold only while the
 * storage lives and its vectors are not resized. The deadline and progress checks also sit here;
 * they end a run by throwing Failure with a status code.
 */
#include "RepairApi.h"

#include <limits>

namespace hlv::repair_api {
namespace {

// Tests a half-open byte range, so a pointer into the middle of an element counts but the end does
// not: three floats cover offsets 0 to 11, and offset 12 is outside.
template <typename T>
bool inside(const std::vector<T>& list, const void* address)
{
    if (list.empty()) {
        return false;
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(list.data());
    const auto* end = begin + list.size() * sizeof(T);
    const auto* p = static_cast<const std::uint8_t*>(address);
    return p >= begin && p < end;
}

// data() of an empty vector may be non-null, so emptiness is turned into null explicitly; readers
// such as colourAt take null to mean the attribute is absent.
template <typename T>
const T* dataOrNull(const std::vector<T>& list)
{
    return list.empty() ? nullptr : list.data();
}

std::uint32_t checkedU32(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw Failure(StatusInvalid, "Defect result exceeds uint32 indexing range");
    }
    return static_cast<std::uint32_t>(count);
}

} // namespace

[[noreturn]] void throwTimeout() { throw Failure(StatusTimeout, "Processing time budget exceeded"); }

void CallContext::checkDeadline() const
{
    if (Clock::now() >= deadline) {
        throwTimeout();
    }
}

void CallContext::progress(std::uint32_t stage, float fraction, const char* text) const
{
    // Checked first so that a run already out of time never enters the callback.
    checkDeadline();
    if (options && options->progress) {
        int answer = 0;
        try {
            answer = options->progress(stage, fraction, text, options->userData);
        } catch (...) {
            throw Failure(StatusInternal, "Progress callback threw an exception");
        }
        // Tested outside the try block; thrown inside it, the cancellation would be caught by
        // catch (...) and reported as StatusInternal.
        if (answer != 0) {
            throw Failure(StatusCancelled, "Cancelled by progress callback");
        }
    }
    // The callback's own running time counts against the budget.
    checkDeadline();
}

// Not const, because it rebuilds materialViews and refreshes texture pixel pointers. A second call
// rewrites the material array that an earlier view points to.
RepairMeshView PartStorage::view()
{
    RepairMeshView v{};
    v.partId = partId;
    v.positions = dataOrNull(positions);
    v.vertexCount = positions.size() / 3;
    v.indices = dataOrNull(indices);
    v.triangleCount = indices.size() / 3;
    v.cornerUvs = dataOrNull(cornerUvs);
    v.cornerColors = dataOrNull(cornerColors);
    v.faceMaterials = dataOrNull(faceMaterials);
    v.uniformColor = hasUniformColor ? uniformColor : nullptr;
    // Sized once before any address is taken, and reset so that a material without a texture keeps
    // the empty view's pointer.
    materialViews.assign(materials.size(), RepairMaterialView{});
    for (std::size_t i = 0; i < materials.size(); ++i) {
        MaterialStorage& m = materials[i];
        RepairMaterialView& mv = materialViews[i];
        mv.color = m.hasColor ? m.color : nullptr;
        if (m.hasTexture) {
            // Set afresh on each call, so the pointer follows the pixel vector even if that was
            // refilled since the last view.
            m.texture.pixels = dataOrNull(m.pixels);
            mv.texture = &m.texture;
        }
        mv.combineMode = m.combineMode;
        mv.reserved = 0;
    }
    v.materials = dataOrNull(materialViews);
    v.materialCount = static_cast<std::uint32_t>(materials.size());
    v.reserved = 0;
    return v;
}

bool PartStorage::owns(const void* address) const
{
    if (!address) {
        return false;
    }
    // The materials range covers the colour and texture structs embedded in each element, but not
    // the pixels, which are separate allocations searched below.
    if (inside(positions, address) || inside(indices, address) || inside(cornerUvs, address) ||
        inside(cornerColors, address) || inside(faceMaterials, address) || inside(materials, address) ||
        inside(materialViews, address)) {
        return true;
    }
    const auto* p = static_cast<const std::uint8_t*>(address);
    // This array is a member of the object itself, so no vector range includes it.
    const auto* colour = reinterpret_cast<const std::uint8_t*>(uniformColor);
    if (p >= colour && p < colour + sizeof(uniformColor)) {
        return true;
    }
    for (const MaterialStorage& m : materials) {
        if (inside(m.pixels, address)) {
            return true;
        }
    }
    return false;
}

RepairDefectsView DefectStorage::view() const
{
    RepairDefectsView v{};
    v.structSize = sizeof(RepairDefectsView);
    v.kinds = 0x1F;
    v.partId = partId;
    v.reversedFaces = dataOrNull(reversedFaces);
    // View counts are 32 bits wide; a longer list throws StatusInvalid instead of being cut to a
    // wrong count.
    v.reversedFaceCount = checkedU32(reversedFaces.size());
    v.intersectingFaces = dataOrNull(intersectingFaces);
    v.intersectingFaceCount = checkedU32(intersectingFaces.size());
    v.holes = dataOrNull(holes);
    v.holeCount = checkedU32(holes.size());
    return v;
}

bool DefectStorage::owns(const void* address) const
{
    if (!address) {
        return false;
    }
    if (inside(reversedFaces, address) || inside(intersectingFaces, address) || inside(holes, address) ||
        inside(holeEdges, address)) {
        return true;
    }
    // The outer vector holds only the inner vector objects; each edge list has its own buffer and
    // needs its own test.
    for (const auto& edges : holeEdges) {
        if (inside(edges, address)) {
            return true;
        }
    }
    return false;
}

} // namespace hlv::repair_api
