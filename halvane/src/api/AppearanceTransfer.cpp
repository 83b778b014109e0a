/*
 * Carries colours, UVs and materials from an input mesh over to its repaired form, trying exact
 * copies before anything sampled. transferAppearance is the entry and stops at the first method
 * that fits: a corner-by-corner copy through the known face origins, one uniform colour, sampled
 * corner colours for an input without textures, and baked textures for the rest. When baking,
 * faces whose corners still coincide with a source face keep their source UVs and pages, unless
 * the surface was rebuilt. The exact copy writes to the output only once it is sure to succeed, so
 * the later methods start from an untouched one.
 */
#include "RepairApi.h"
#include "SourceSampler.h"
#include "TextureBaking.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace hlv::repair_api {
namespace {

// Where a face came from; face 0xFFFFFFFF means no origin. The meaning of corner depends on the
// holder: in the index of source faces, corner[k] is the source corner of sorted rank k, while in
// the result of recoverUnchangedFaces it is the source corner under output corner k. ambiguous is
// set only in the index.
struct FaceOrigin {
    std::uint32_t face = 0xFFFFFFFFu;
    std::uint8_t corner[3] = {0, 1, 2};
    bool ambiguous = false;
};

// The coordinate bits of three corners in sorted order, three words per corner. An array of words
// has no padding, so memcmp compares values only.
struct FaceKey {
    std::uint32_t words[9];
    bool operator==(const FaceKey& o) const { return std::memcmp(words, o.words, sizeof(words)) == 0; }
};

// Each word is mixed in turn, so the result depends on word order; faceKey has to sort the corners
// first for equal triangles to meet.
struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::uint32_t w : k.words) {
            h = (h ^ w) * 0x100000001b3ull;
        }
        return static_cast<std::size_t>(h);
    }
};

std::uint32_t bitsOf(float v)
{
    // Negative zero compares equal to zero and is replaced by positive zero here. Otherwise two
    // corners at the same place could differ in the sign bit and their faces would not match.
    if (v == 0.0f) {
        v = 0.0f;
    }
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// Independent of corner order and orientation; false for a triangle with
// two bitwise equal corners.
bool faceKey(const Vec3f p[3], FaceKey& key, std::uint8_t order[3])
{
    std::uint32_t bits[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int a = 0; a < 3; ++a) {
            bits[k][a] = bitsOf(p[k][a]);
        }
    }
    // Compares bit patterns as unsigned numbers, so negative coordinates sort after positive ones.
    // The order needs only to be the same for source and output faces, not numeric.
    auto less = [&bits](std::uint8_t x, std::uint8_t y) {
        return std::lexicographical_compare(bits[x], bits[x] + 3, bits[y], bits[y] + 3);
    };
    std::uint8_t o[3] = {0, 1, 2};
    std::sort(o, o + 3, less);
    // Equal corners are neighbours after sorting, so two comparisons find any pair. Such a
    // triangle is refused because its corners could not be told apart when mapped back.
    for (int k = 0; k < 2; ++k) {
        if (std::equal(bits[o[k]], bits[o[k]] + 3, bits[o[k + 1]])) {
            return false;
        }
    }
    for (int k = 0; k < 3; ++k) {
        // order[k] is the original corner at sorted rank k: if corner 2 sorts first, then 0, then
        // 1, order is {2, 0, 1}. Callers need it to get from the key back to their own corners.
        order[k] = o[k];
        for (int a = 0; a < 3; ++a) {
            key.words[3 * k + a] = bits[o[k]][a];
        }
    }
    return true;
}

// The index is not range-checked here: t has to be below triangleCount, and its vertices have to
// exist.
Vec3f inputCorner(const RepairMeshView& in, std::uint64_t t, int k)
{
    const std::uint64_t v = in.indices[3 * t + k];
    return Vec3f(in.positions[3 * v], in.positions[3 * v + 1], in.positions[3 * v + 2]);
}

// Makes deep copies, so the output does not depend on the input's colour and pixel memory
// afterwards.
void copyMaterials(const RepairMeshView& in, PartStorage& out, const CallContext& context)
{
    if (in.uniformColor) {
        std::copy(in.uniformColor, in.uniformColor + 4, out.uniformColor);
        out.hasUniformColor = true;
    }
    out.materials.resize(in.materialCount);
    for (std::uint32_t m = 0; m < in.materialCount; ++m) {
        const RepairMaterialView& src = in.materials[m];
        MaterialStorage& dst = out.materials[m];
        dst.combineMode = src.combineMode;
        if (src.color) {
            std::copy(src.color, src.color + 4, dst.color);
            dst.hasColor = true;
        }
        if (src.texture) {
            const RepairTextureView& t = *src.texture;
            dst.hasTexture = true;
            // Copies the whole description, including the input's stride, size and pixel pointer;
            // those three are replaced below once the rows are in.
            dst.texture = t;
            const std::uint64_t row = std::uint64_t(t.width) * 4;
            // A rowStride of 0 means tightly packed rows. With width 100 and a stride of 512, each
            // pass copies 400 bytes and skips the other 112, so the copy ends up without padding.
            const std::uint64_t stride = t.rowStride ? t.rowStride : row;
            dst.pixels.resize(row * t.height);
            for (std::uint32_t r = 0; r < t.height; ++r) {
                if ((r & 255u) == 0) {
                    context.checkDeadline();
                }
                std::memcpy(dst.pixels.data() + r * row, t.pixels + r * stride, row);
            }
            dst.texture.rowStride = row;
            dst.texture.byteSize = row * t.height;
            // The copied pointer still refers to the input's memory; the bytes owned by the output
            // are in dst.pixels.
            dst.texture.pixels = nullptr;
        }
    }
}

Vec3f outputCorner(const MeshData& repaired, std::size_t f, int k)
{
    return repaired.vertices[repaired.triangles[f].indices[k]];
}

// Fills match with, for each output corner, the corner of its origin face it
// sits on; false as soon as one corner sits on none.
bool matchOriginCorners(const RepairMeshView& in, const MeshData& repaired, const std::vector<std::uint32_t>& faceOrigin,
    std::vector<std::uint8_t>& match, const CallContext& context)
{
    const std::size_t T = repaired.triangles.size();
    // A false result leaves match partly filled, so the caller has to discard it.
    bool all = true;
    for (std::size_t f = 0; f < T && all; ++f) {
        context.checkDeadlineAt(f);
        const std::uint32_t s = faceOrigin[f];
        // A source corner can be claimed once only. Without this, two output corners at one
        // position would both take the first of two coinciding source corners, and the second
        // one's UV or colour would be lost.
        bool taken[3] = {false, false, false};
        for (int k = 0; k < 3 && all; ++k) {
            const Vec3f p = outputCorner(repaired, f, k);
            int found = -1;
            for (int j = 0; j < 3; ++j) {
                const Vec3f q = inputCorner(in, s, j);
                // The comparison is exact, with no tolerance: a corner moved by the smallest step
                // fails, and so does a NaN coordinate. Zeros of either sign are equal.
                if (!taken[j] && p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                all = false;
            } else {
                taken[found] = true;
                match[3 * f + k] = static_cast<std::uint8_t>(found);
            }
        }
    }
    return all;
}

// Relies on a match filled completely by matchOriginCorners. Arrays the input does not have are
// left empty in the output.
void copyMatchedCorners(const RepairMeshView& in, std::size_t T, const std::vector<std::uint32_t>& faceOrigin,
    const std::vector<std::uint8_t>& match, PartStorage& out, const CallContext& context)
{
    copyMaterials(in, out, context);
    if (in.cornerUvs) {
        out.cornerUvs.resize(6 * T);
    }
    if (in.cornerColors) {
        out.cornerColors.resize(12 * T);
    }
    if (in.faceMaterials) {
        out.faceMaterials.resize(T);
    }
    for (std::size_t f = 0; f < T; ++f) {
        context.checkDeadlineAt(f);
        const std::uint64_t s = faceOrigin[f];
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t j = match[3 * f + k];
            if (in.cornerUvs) {
                // Example: output face 2, corner 1, from source face 5, corner 2, reads source
                // corner 17, floats 34 and 35, and writes output corner 7, floats 14 and 15.
                std::copy_n(in.cornerUvs + 2 * (3 * s + j), 2, &out.cornerUvs[2 * (3 * f + k)]);
            }
            if (in.cornerColors) {
                std::copy_n(in.cornerColors + 4 * (3 * s + j), 4, &out.cornerColors[4 * (3 * f + k)]);
            }
        }
        if (in.faceMaterials) {
            out.faceMaterials[f] = in.faceMaterials[s];
        }
    }
}

// True when every output corner sits on a corner of its origin, and then the
// appearance is copied corner by corner.
bool copyExactOrigins(const RepairMeshView& in, const MeshData& repaired, const std::vector<std::uint32_t>& faceOrigin,
    PartStorage& out, const CallContext& context)
{
    const std::size_t T = repaired.triangles.size();
    // An origin list of another length, such as an empty one for a mesh with faces, cannot be
    // paired with the output faces, so the caller goes on to the other methods.
    if (faceOrigin.size() != T) {
        return false;
    }
    std::vector<std::uint8_t> match(3 * T);
    if (!matchOriginCorners(in, repaired, faceOrigin, match, context)) {
        return false;
    }
    copyMatchedCorners(in, T, faceOrigin, match, out, context);
    return true;
}

// An input without a uniform colour gives white, so the output has a colour either way.
void carryUniformColour(const RepairMeshView& in, PartStorage& out)
{
    if (in.uniformColor) {
        std::copy(in.uniformColor, in.uniformColor + 4, out.uniformColor);
    } else {
        std::fill(out.uniformColor, out.uniformColor + 4, 1.0f);
    }
    out.hasUniformColor = true;
}

// Materials that carry only a plain colour do not count; such an input gets corner colours instead
// of a baked texture.
bool hasAnyTexture(const RepairMeshView& in)
{
    bool anyTexture = false;
    for (std::uint32_t m = 0; m < in.materialCount; ++m) {
        anyTexture = anyTexture || in.materials[m].texture != nullptr;
    }
    return anyTexture;
}

void sampleCornerColours(const MeshData& repaired, const SourceSampler& sampler, PartStorage& out,
    const CallContext& context)
{
    const std::size_t T = repaired.triangles.size();
    out.cornerColors.resize(12 * T);
    // Sampling a hair inside the face keeps a corner from taking the colour of
    // a neighbouring source face that shares it.
    const float inward = 1e-5f;
    for (std::size_t f = 0; f < T; ++f) {
        if ((f & 4095u) == 0) {
            context.progress(4, float(double(f) / double(T)), "Transferring corner colors");
        }
        const Vec3f p[3] = {outputCorner(repaired, f, 0), outputCorner(repaired, f, 1), outputCorner(repaired, f, 2)};
        const Vec3f c = (p[0] + p[1] + p[2]) / 3.0f;
        for (int k = 0; k < 3; ++k) {
            // The step is a fraction of the way to the face centre, so it scales with the
            // triangle: a corner 10 units from the centre moves by 0.0001. Since each face samples
            // its own corners, a vertex between two differently coloured faces keeps a hard colour
            // edge.
            const Rgba colour = sampler.nearest(p[k] + (c - p[k]) * inward);
            std::copy(colour.begin(), colour.end(), &out.cornerColors[12 * f + 4 * k]);
        }
    }
}

using FaceRecovery = std::unordered_map<FaceKey, FaceOrigin, FaceKeyHash>;

// Two source faces on the same corners but with a different look make that
// position ambiguous: neither may be taken for the output face.
bool looksDiffer(const RepairMeshView& in, const FaceOrigin& first, const FaceOrigin& other, std::uint64_t t)
{
    const std::uint64_t a = first.face;
    bool differ = in.faceMaterials && in.faceMaterials[a] != in.faceMaterials[t];
    for (int k = 0; k < 3 && !differ; ++k) {
        // Both corner arrays are indexed by sorted rank, so ca and ct lie at the same position
        // even when the two faces list their corners in another order or winding.
        const std::uint64_t ca = 3 * a + first.corner[k], ct = 3 * t + other.corner[k];
        if (in.cornerUvs) {
            differ = differ || in.cornerUvs[2 * ca] != in.cornerUvs[2 * ct] ||
                     in.cornerUvs[2 * ca + 1] != in.cornerUvs[2 * ct + 1];
        }
        if (in.cornerColors) {
            for (int ch = 0; ch < 4; ++ch) {
                differ = differ || in.cornerColors[4 * ca + ch] != in.cornerColors[4 * ct + ch];
            }
        }
    }
    return differ;
}

FaceRecovery indexSourceFaces(const RepairMeshView& in, const CallContext& context)
{
    FaceRecovery recovery;
    // Set before reserve, which uses the load factor to choose the number of buckets; the table
    // then takes one entry per triangle without rehashing.
    recovery.max_load_factor(1.0f);
    recovery.reserve(in.triangleCount);
    for (std::uint64_t t = 0; t < in.triangleCount; ++t) {
        context.checkDeadlineAt(t);
        const Vec3f p[3] = {inputCorner(in, t, 0), inputCorner(in, t, 1), inputCorner(in, t, 2)};
        FaceKey key;
        FaceOrigin origin;
        // A triangle with two equal corners gets no entry, so an output face cannot be traced to
        // it.
        if (!faceKey(p, key, origin.corner)) {
            continue;
        }
        // The cast loses nothing and cannot produce the no-origin value, since transferAppearance
        // refuses 2^30 or more triangles before coming here.
        origin.face = static_cast<std::uint32_t>(t);
        // The first face at a position keeps the entry. Later ones are compared with it alone:
        // with the same look they are dropped, and with another they mark the entry for good.
        auto [it, inserted] = recovery.emplace(key, origin);
        if (inserted) {
            continue;
        }
        if (looksDiffer(in, it->second, origin, t)) {
            it->second.ambiguous = true;
        }
    }
    return recovery;
}

// Returns one entry per output face, with face left at 0xFFFFFFFF where no single source look
// fits. The key ignores winding, so a face the repair only flipped is still recovered.
std::vector<FaceOrigin> recoverUnchangedFaces(const RepairMeshView& in, const MeshData& repaired,
    const CallContext& context)
{
    const std::size_t T = repaired.triangles.size();
    std::vector<FaceOrigin> origins(T);
    const FaceRecovery recovery = indexSourceFaces(in, context);
    for (std::size_t f = 0; f < T; ++f) {
        context.checkDeadlineAt(f);
        const Vec3f p[3] = {outputCorner(repaired, f, 0), outputCorner(repaired, f, 1), outputCorner(repaired, f, 2)};
        FaceKey key;
        std::uint8_t sortedOut[3];
        if (!faceKey(p, key, sortedOut)) {
            continue;
        }
        auto it = recovery.find(key);
        if (it == recovery.end() || it->second.ambiguous) {
            continue;
        }
        origins[f].face = it->second.face;
        for (int k = 0; k < 3; ++k) {
            // Joins the two orders through their common rank. With source order {2, 0, 1} and
            // output order {1, 2, 0}, output corner 1 gets source corner 2, corner 2 gets 0 and
            // corner 0 gets 1.
            origins[f].corner[sortedOut[k]] = it->second.corner[k];
        }
    }
    return origins;
}

std::size_t countPreserved(const std::vector<FaceOrigin>& origins)
{
    std::size_t preserved = 0;
    for (const FaceOrigin& o : origins) {
        preserved += o.face != 0xFFFFFFFFu ? 1 : 0;
    }
    return preserved;
}

// Preserved triangles keep the input's pages and UVs; the rest are listed in
// changed for baking, and the whole surface's area is summed for the tiles' scale.
void keepPreservedFaces(const RepairMeshView& in, const MeshData& repaired, const std::vector<FaceOrigin>& origins,
    PartStorage& out, double& totalArea, std::vector<std::uint32_t>& changed, const CallContext& context)
{
    const std::size_t T = repaired.triangles.size();
    copyMaterials(in, out, context);
    out.cornerUvs.assign(6 * T, 0.0f);
    // Changed faces keep these fillers when the function returns: zero UVs, material 0xFFFFFFFF
    // and, where the input has corner colours, white.
    out.faceMaterials.assign(T, 0xFFFFFFFFu);
    if (in.cornerColors) {
        out.cornerColors.assign(12 * T, 1.0f);
    }
    for (std::size_t f = 0; f < T; ++f) {
        context.checkDeadlineAt(f);
        const Vec3f p0 = outputCorner(repaired, f, 0), p1 = outputCorner(repaired, f, 1),
                    p2 = outputCorner(repaired, f, 2);
        // Half the length of the cross product is the triangle's area. It is added before the
        // origin test, because totalArea has to cover kept and changed faces alike.
        totalArea += 0.5 * double((p1 - p0).cross(p2 - p0).length());
        const FaceOrigin& o = origins[f];
        if (o.face == 0xFFFFFFFFu) {
            changed.push_back(static_cast<std::uint32_t>(f));
            continue;
        }
        const std::uint64_t s = o.face;
        if (in.faceMaterials) {
            out.faceMaterials[f] = in.faceMaterials[s];
        } else if (in.materialCount > 0) {
            out.faceMaterials[f] = 0;
        }
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t j = 3 * s + o.corner[k];
            if (in.cornerUvs) {
                out.cornerUvs[6 * f + 2 * k] = in.cornerUvs[2 * j];
                out.cornerUvs[6 * f + 2 * k + 1] = in.cornerUvs[2 * j + 1];
            }
            if (in.cornerColors) {
                std::copy_n(in.cornerColors + 4 * j, 4, &out.cornerColors[12 * f + 4 * k]);
            }
        }
    }
}

// Keeps the input's pages where the repair left triangles in place and bakes
// only the rest; with nothing left in place the whole surface is baked.
void transferLocalTiles(const RepairMeshView& in, const MeshData& repaired, const SourceSampler& sampler,
    PartStorage& out, const CallContext& context)
{
    context.progress(4, 0.0f, "Recovering unchanged source faces");
    const std::vector<FaceOrigin> origins = recoverUnchangedFaces(in, repaired, context);
    const std::size_t preserved = countPreserved(origins);
    // Tested before keepPreservedFaces runs, so the full bake gets an output without the input's
    // materials in it.
    if (preserved == 0) {
        bakeAtlas(out, repaired, sampler, context);
        return;
    }
    double totalArea = 0.0;
    std::vector<std::uint32_t> changed;
    // Has to run before bakeLocalTiles: it sizes the output arrays and produces both the list of
    // changed faces and the area passed on there.
    keepPreservedFaces(in, repaired, origins, out, totalArea, changed, context);
    if (!changed.empty()) {
        const std::string text = "Baking " + std::to_string(changed.size()) + " changed faces; preserving " +
                                 std::to_string(preserved) + " source faces";
        context.progress(4, 0.0f, text.c_str());
        bakeLocalTiles(changed, totalArea, out, sampler, context);
    }
    context.progress(4, 1.0f, "Original textures retained; local texture transfer completed");
}

} // namespace

void transferAppearance(const RepairMeshView& in, const MeshData& repaired, const std::vector<std::uint32_t>& faceOrigin,
    PartStorage& out, const CallContext& context)
{
    // Comes first because it needs neither sampler nor baking and loses nothing. It also handles a
    // repaired mesh without faces if the origin list is empty too: there is no corner to fail, and
    // the materials are still copied.
    if (copyExactOrigins(in, repaired, faceOrigin, out, context)) {
        return;
    }
    // With neither corner colours nor materials, the surface has one colour throughout, so
    // building a sampler would gain nothing. UVs alone do not change that.
    if (!in.cornerColors && in.materialCount == 0) {
        carryUniformColour(in, out);
        return;
    }
    // Everything below reads colours through the sampler.
    if (in.triangleCount >= (std::uint64_t(1) << 30)) {
        throw Failure(StatusAppearance, "Source exceeds color BVH indexing range");
    }
    const SourceSampler sampler(in, context);
    if (!hasAnyTexture(in)) {
        sampleCornerColours(repaired, sampler, out, context);
        return;
    }
    // A rebuilt surface keeps nothing of the input's layout.
    if (context.options->rebuildMode != 0) {
        bakeAtlas(out, repaired, sampler, context);
        return;
    }
    transferLocalTiles(in, repaired, sampler, out, context);
}

} // namespace hlv::repair_api
