/*
 * Paints new texture pages for repaired faces, texel by texel, from the source surface.
 * bakeLocalTiles lays one right-triangle tile per changed face in rows on appended pages;
 * bakeAtlas has atlas::generate lay out the whole surface, records UVs and page numbers, then
 * paints page by page. Both paths end in bakePixel, which maps a texel centre to a 3D point and
 * asks the SourceSampler for its colour. Results go into the PartStorage, where a face's material
 * number is its index in the page list. Errors are thrown and can leave that storage partly
 * rewritten.
 */
#include "TextureBaking.h"

#include "Bvh.h"
#include "UvAtlas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace hlv::repair_api {
namespace {

// All bytes start at zero, so texels no face reaches stay transparent black. Rows are tightly
// packed: a 1024 page has a stride of 4096 bytes.
MaterialStorage makePage(std::uint32_t size)
{
    MaterialStorage page;
    page.hasTexture = true;
    page.hasColor = false;
    page.combineMode = 0;
    page.pixels.assign(std::size_t(size) * size * 4, 0);
    page.texture.width = size;
    page.texture.height = size;
    page.texture.rowStride = std::uint64_t(size) * 4;
    page.texture.byteSize = std::uint64_t(size) * size * 4;
    page.texture.wrapU = 1;
    page.texture.wrapV = 1;
    return page;
}

// Clamps to 0..1 and rounds to nearest, so 0.5 becomes 127.5 and then 128. A NaN fails the first
// test, and std::min then returns its first argument, which gives 255.
std::uint8_t toByte(float c)
{
    if (c < 0.0f) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::lroundf(255.0f * std::min(1.0f, c)));
}

// The 64-bit f keeps 3 * f + k from wrapping for large face numbers.
Vec3f outCorner(const PartStorage& s, std::uint64_t f, int k)
{
    const std::uint64_t v = s.indices[3 * f + k];
    return Vec3f(s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2]);
}

// The pixel rule: within two texels of the triangle abc (page positions),
// the source colour at the matching point of the 3D triangle. Returns the
// distance, or a negative value when the pixel is skipped.
float bakePixel(int x, int y, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f P[3],
    const SourceSampler& sampler, float coverage, std::uint8_t* pixel)
{
    Vec3f closest, w;
    const Vec3f centre(float(x) + 0.5f, float(y) + 0.5f, 0.0f);
    const float d = detail::pointToTriangleDistance(centre, a, b, c, closest, w);
    // Infinite coverage accepts anything within two texels. Otherwise this face must be strictly
    // nearer than the one already there, so a tie keeps the earlier colour; the negated test also
    // skips a NaN distance.
    if (d > 2.0f || !(coverage > d)) {
        return -1.0f;
    }
    // The weights found on the page triangle are reused on the 3D corners. A texel outside the
    // triangle thus repeats the colour of its nearest edge point, which fills the margin that
    // bilinear filtering reads.
    const Vec3f point = P[0] * w[0] + P[1] * w[1] + P[2] * w[2];
    const Rgba colour = sampler.nearest(point);
    for (int ch = 0; ch < 4; ++ch) {
        pixel[ch] = toByte(colour[ch]);
    }
    return d;
}

struct AtlasProgressData {
    const CallContext* context;
    std::exception_ptr captured;
};

// An exception is kept from unwinding through atlas::generate: it is stored, false stops the
// generator, and generatedAtlas rethrows it. Dividing by 200 maps percent to the first half of the
// stage, so 80 reports 0.4.
bool atlasProgress(int percent, void* user)
{
    auto* data = static_cast<AtlasProgressData*>(user);
    try {
        data->context->progress(4, float(percent) / 200.0f, "Generating texture coordinates");
        return true;
    } catch (...) {
        data->captured = std::current_exception();
        return false;
    }
}

} // namespace

std::uint32_t pageSize(const CallContext& context)
{
    const std::uint32_t r = context.options->textureResolution;
    return r == 0 ? 1024u : r;
}

// Writes UVs and material numbers in place, so storage must already hold six floats and one entry
// per output face. x and y mark the next free texel, and h is the tallest square in the current
// row.
void bakeLocalTiles(const std::vector<std::uint32_t>& changed, double totalArea, PartStorage& storage,
    const SourceSampler& sampler, const CallContext& context)
{
    const std::uint32_t P = pageSize(context);
    // Texels per unit length at which the total area would cover half a page. With P = 1024 and an
    // area of 2, k is sqrt(524288 / 2) = 512.
    const double k = totalArea > 0.0 ? std::sqrt(0.5 * double(P) * P / totalArea) : 0.0;
    std::int64_t x = 0, y = 0, h = 0;
    bool havePage = false;
    std::uint32_t pageIndex = 0;
    const float inf = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if ((i & 127u) == 0) {
            context.progress(4, float(double(i) / double(changed.size())), "Baking local texture tiles");
        }
        const std::uint32_t f = changed[i];
        const Vec3f P3[3] = {outCorner(storage, f, 0), outCorner(storage, f, 1), outCorner(storage, f, 2)};
        // L is twice the face's area and a tile with legs s has area s * s / 2, so s = sqrt(L) * k
        // keeps the density, though not the shape. With k = 512 and 3D legs of 0.1 at a right
        // angle, L is 0.01 and s is ceil(51.2) = 52.
        const float L = (P3[1] - P3[0]).cross(P3[2] - P3[0]).length();
        double sd = std::ceil(std::sqrt(double(L)) * k);
        std::int64_t s = sd < 2.0 ? 2 : std::int64_t(std::min(sd, double(P) - 6.0));
        if (x + s + 6 > P) {
            y += h;
            x = 0;
            h = 0;
        }
        // Tested after the row change, since that moves y. It also catches a tile that fits beside
        // its neighbours but is too tall for the space left below.
        if (!havePage || y + s + 6 > P) {
            if (storage.materials.size() >= 0xFFFFFFFFull) {
                throw Failure(StatusAppearance, "Too many local texture pages");
            }
            pageIndex = static_cast<std::uint32_t>(storage.materials.size());
            storage.materials.push_back(makePage(P));
            havePage = true;
            x = y = h = 0;
        }
        // Corners sit on texel centres, two texels inside a square of s + 6. For x = 0 and s = 52
        // the horizontal leg runs from 2.5 to 54.5.
        const Vec3f a(float(x) + 2.5f, float(y) + 2.5f, 0.0f);
        const Vec3f b(float(x) + 2.5f + float(s), float(y) + 2.5f, 0.0f);
        const Vec3f c(float(x) + 2.5f, float(y) + 2.5f + float(s), 0.0f);
        const Vec3f corners[3] = {a, b, c};
        for (int kk = 0; kk < 3; ++kk) {
            storage.cornerUvs[6 * std::size_t(f) + 2 * kk] = corners[kk][0] / float(P);
            storage.cornerUvs[6 * std::size_t(f) + 2 * kk + 1] = 1.0f - corners[kk][1] / float(P);
        }
        storage.faceMaterials[f] = pageIndex;
        // Fetched per tile, because adding a page can reallocate the materials.
        std::uint8_t* pixels = storage.materials[pageIndex].pixels.data();
        for (std::int64_t row = y; row <= y + s + 5; ++row) {
            context.checkDeadline();
            for (std::int64_t col = x; col <= x + s + 5; ++col) {
                // Each tile has its square to itself, so no coverage is kept and infinity is
                // passed.
                bakePixel(int(col), int(row), a, b, c, P3, sampler, inf, pixels + (std::size_t(row) * P + col) * 4);
            }
        }
        x += s + 6;
        h = std::max<std::int64_t>(h, s + 6);
    }
}

namespace {

double surfaceArea(const PartStorage& storage, std::size_t T)
{
    double A = 0.0;
    for (std::size_t f = 0; f < T; ++f) {
        const Vec3f p0 = outCorner(storage, f, 0), p1 = outCorner(storage, f, 1), p2 = outCorner(storage, f, 2);
        A += 0.5 * double((p1 - p0).cross(p2 - p0).length());
    }
    return A;
}

// One atlas of R x R pages at a density that would fill one page with the
// surface, padded two texels; refusals and a wrong shape are failures.
atlas::Result generatedAtlas(const PartStorage& storage, const MeshData& repaired, std::uint32_t R, double area,
    const CallContext& context)
{
    const std::size_t indexCount = storage.indices.size();
    atlas::Options options;
    options.resolution = R;
    options.padding = 2;
    // Two texels of padding on both sides leave R - 4 for the largest chart.
    options.maxChartSize = R - 4;
    // Needs a positive area, which bakeAtlas checks first. The surface is spread over half a
    // page's texels; the rest allows for gaps between charts.
    options.texelsPerUnit = static_cast<float>(std::sqrt(0.5 * double(R) * R / area));
    AtlasProgressData progressData{&context, nullptr};
    atlas::Result result;
    const atlas::Outcome outcome = atlas::generate(storage.positions.data(), repaired.vertices.size(),
        storage.indices.data(), indexCount, options, &atlasProgress, &progressData, result);
    // Comes before the outcome test: a throwing callback ends as Stopped, and the captured
    // exception has to win over the shape failures below.
    if (progressData.captured) {
        std::rethrow_exception(progressData.captured);
    }
    if (outcome == atlas::Outcome::Refused) {
        throw Failure(StatusAppearance, "Cannot add mesh to UV atlas");
    }
    context.checkDeadline();
    if (result.meshes.size() != 1 || result.atlasCount < 1 || result.width != R || result.height != R) {
        throw Failure(StatusAppearance, "UV atlas generation did not produce the requested resolution");
    }
    if (result.meshes[0].indices.size() != indexCount) {
        throw Failure(StatusAppearance, "UV atlas face count mismatch");
    }
    return result;
}

// Each face's corner UVs and page from the atlas, which must map every
// corner back to its own vertex and keep each face on one page.
void assignAtlasUvs(PartStorage& storage, const atlas::Result& result, std::uint32_t R, const CallContext& context)
{
    const atlas::Mesh& mesh = result.meshes[0];
    const std::size_t T = storage.indices.size() / 3;
    storage.cornerUvs.assign(2 * storage.indices.size(), 0.0f);
    storage.faceMaterials.assign(T, 0);
    // Starting from an empty list makes page p material p, which bakeAtlas relies on when it
    // selects faces by page.
    storage.materials.clear();
    for (std::uint32_t p = 0; p < result.atlasCount; ++p) {
        storage.materials.push_back(makePage(R));
    }
    for (std::size_t f = 0; f < T; ++f) {
        context.checkDeadlineAt(f);
        std::int32_t page = -1;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t id = mesh.indices[3 * f + k];
            if (id >= mesh.vertices.size()) {
                throw Failure(StatusAppearance, "Invalid atlas triangle or corner correspondence");
            }
            const atlas::Vertex& v = mesh.vertices[id];
            if (v.atlasIndex < 0 || std::uint32_t(v.atlasIndex) >= result.atlasCount ||
                v.xref != storage.indices[3 * f + k]) {
                throw Failure(StatusAppearance, "Invalid atlas triangle or corner correspondence");
            }
            if (k == 0) {
                page = v.atlasIndex;
            } else if (v.atlasIndex != page) {
                throw Failure(StatusAppearance, "Triangle crosses atlas images");
            }
            // Atlas positions are in texels with row 0 at the top, so they are scaled by R and v
            // is flipped.
            storage.cornerUvs[6 * f + 2 * k] = v.uv[0] / float(R);
            storage.cornerUvs[6 * f + 2 * k + 1] = 1.0f - v.uv[1] / float(R);
        }
        storage.faceMaterials[f] = static_cast<std::uint32_t>(page);
    }
}

// The texels within two of face f's atlas triangle; a texel already baked
// keeps the colour of the nearer face.
void bakeFace(const PartStorage& storage, const atlas::Mesh& mesh, std::size_t f, std::uint32_t R,
    const SourceSampler& sampler, std::vector<float>& coverage, std::uint8_t* pixels, const CallContext& context)
{
    Vec3f corner[3];
    for (int k = 0; k < 3; ++k) {
        const atlas::Vertex& v = mesh.vertices[mesh.indices[3 * f + k]];
        corner[k] = Vec3f(v.uv[0], v.uv[1], 0.0f);
    }
    // This is the square of twice the UV area, so the limit is a doubled area of about 3.2e-8
    // square texels.
    if ((corner[1] - corner[0]).cross(corner[2] - corner[0]).lengthSqr() < 1e-15f) {
        throw Failure(StatusAppearance, "Degenerate generated UV triangle");
    }
    const Vec3f P3[3] = {outCorner(storage, f, 0), outCorner(storage, f, 1), outCorner(storage, f, 2)};
    const float minX = std::min({corner[0][0], corner[1][0], corner[2][0]});
    const float maxX = std::max({corner[0][0], corner[1][0], corner[2][0]});
    const float minY = std::min({corner[0][1], corner[1][1], corner[2][1]});
    const float maxY = std::max({corner[0][1], corner[1][1], corner[2][1]});
    // The bounding box grows by the two texels bakePixel can reach and is clamped to the page.
    // With minX = 2.0 and maxX = 10.3 the columns are 0 to 13.
    const std::int64_t c0 = std::max<std::int64_t>(std::int64_t(std::floor(minX)) - 2, 0);
    const std::int64_t c1 = std::min<std::int64_t>(std::int64_t(std::ceil(maxX)) + 2, R - 1);
    const std::int64_t r0 = std::max<std::int64_t>(std::int64_t(std::floor(minY)) - 2, 0);
    const std::int64_t r1 = std::min<std::int64_t>(std::int64_t(std::ceil(maxY)) + 2, R - 1);
    for (std::int64_t row = r0; row <= r1; ++row) {
        context.checkDeadline();
        for (std::int64_t col = c0; col <= c1; ++col) {
            const std::size_t at = std::size_t(row) * R + std::size_t(col);
            const float d = bakePixel(int(col), int(row), corner[0], corner[1], corner[2], P3, sampler, coverage[at],
                pixels + at * 4);
            // A texel inside the face stores 0, which no later face can beat, whereas a margin
            // texel still yields to a nearer face.
            if (d >= 0.0f) {
                coverage[at] = d;
            }
        }
    }
}

} // namespace

void bakeAtlas(PartStorage& storage, const MeshData& repaired, const SourceSampler& sampler,
    const CallContext& context)
{
    const std::size_t indexCount = storage.indices.size();
    if (indexCount >= (std::uint64_t(1) << 32)) {
        throw Failure(StatusAppearance, "Target exceeds atlas indexing range");
    }
    const std::uint32_t R = pageSize(context);
    const std::size_t T = indexCount / 3;
    const double A = surfaceArea(storage, T);
    // The negated comparison rejects a NaN area as well.
    if (T == 0 || !(A > 0.0)) {
        throw Failure(StatusAppearance, "Cannot texture a zero-area mesh");
    }
    const atlas::Result result = generatedAtlas(storage, repaired, R, A, context);
    assignAtlasUvs(storage, result, R, context);
    const atlas::Mesh& mesh = result.meshes[0];
    std::vector<float> coverage;
    for (std::uint32_t p = 0; p < result.atlasCount; ++p) {
        // Distances belong to one page, so the buffer is reset for each.
        coverage.assign(std::size_t(R) * R, std::numeric_limits<float>::infinity());
        std::uint8_t* pixels = storage.materials[p].pixels.data();
        for (std::size_t f = 0; f < T; ++f) {
            if ((f & 255u) == 0) {
                context.progress(4, float(0.5 + 0.5 * double(f) / double(T)), "Baking source base color");
            }
            if (storage.faceMaterials[f] == p) {
                bakeFace(storage, mesh, f, R, sampler, coverage, pixels, context);
            }
        }
    }
}

} // namespace hlv::repair_api
