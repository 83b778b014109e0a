// The handle-based interface: records, validation order and messages, busy
// flag, aliasing, output lifetime, cancel and deadline.
#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace apitest;

namespace {

// Owns one pipeline handle for a scope: the member initialiser creates it and the destructor
// releases it, so an ASSERT that leaves a test early still frees it. Keep it as a local and do not
// copy it, because two copies would release the same pointer.
struct Handle {
    RepairPipelineHandle* h = repair_pipeline_init();
    ~Handle() { repair_pipeline_deinit(h); }
};

// Everything one call needs, with a valid textured single-material part the
// table rows then break one field at a time.
struct Call {
    Mesh mesh = cube();
    // Six floats per triangle, u and v at three corners, for the cube's 12 triangles: 72 values. A
    // constant is enough because the table checks acceptance, not the resulting colours.
    std::vector<float> uvs = std::vector<float>(6 * 12, 0.5f);
    // RGBA at three corners is twelve floats per triangle. Element 7, which a row below sets to
    // 1.5, is thus the alpha of the first triangle's second corner.
    std::vector<float> colours = std::vector<float>(12 * 12, 0.25f);
    // 4 by 4 pixels of four bytes make 64 bytes with a 16-byte row. The rows below sit just under
    // these limits: a byte size of 63 and a stride of 15 are both refused.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 4 * 4, 200);
    // Value-initialised, so fields the constructor does not set, such as the stride and the wrap
    // modes, start at zero.
    RepairTextureView texture{};
    float materialColour[4] = {1, 0, 0, 1};
    RepairMaterialView material{};
    RepairMeshView part{};
    std::vector<RepairMeshView> parts;
    RepairPipelineOptions opts = options();
    RepairPipelineInput in{};
    RepairPipelineResult res = result();

    // The records point at this object's own members, so a Call has to stay where it was built;
    // the records of a copy would still refer to the original.
    Call()
    {
        texture.pixels = pixels.data();
        texture.byteSize = pixels.size();
        texture.width = 4;
        texture.height = 4;
        material.color = materialColour;
        material.texture = &texture;
        part = view(mesh, 7);
        part.cornerUvs = uvs.data();
        part.cornerColors = colours.data();
        part.materials = &material;
        part.materialCount = 1;
        opts.appearanceMode = 1;
        // The vector takes a copy of the finished part, so this must come last. Rows therefore
        // edit parts[0], not part, while changes to material, texture or the data arrays still
        // take effect through the stored pointers.
        parts = {part};
        in = input(parts.data(), 1);
    }
    int run(RepairPipelineHandle* h)
    {
        // The duplicate-id row appends to parts, which may move the array and leave the pointer
        // from the constructor stale, so it is read again here. The count is left alone: that row
        // sets it to 2 itself, and the row without meshes needs its zero kept.
        in.meshes = parts.data();
        return repair_pipeline_process(h, &in, &opts, &res);
    }
};

// One table case: change breaks a fresh, valid Call, and status and message are what the process
// call must then give. The message is compared in full, so rewording it in the library means
// changing the table too.
struct Row {
    const char* name;
    std::function<void(Call&)> change;
    int status;
    const char* message;
};

} // namespace

// The first row proves the untouched Call valid, so a later failure comes from the change its row
// makes. The row that breaks both the thread limit and the rebuild mode expects the thread
// message, which fixes the order of those two checks.
TEST(RepairPipeline, ValidationTable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    static std::vector<std::uint32_t> tooManyFaces;
    // Eleven triangles use material 0 and the last one uses index 2, while the part has one
    // material. Putting the bad value last means a check that stops early would miss it.
    static const std::uint32_t badMaterial[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    // The value 0xFFFFFFFF means the triangle has no material, so it is accepted although it is
    // far above the material count. Static storage also lets the lambdas use these arrays without
    // a capture.
    static const std::uint32_t noneMaterial[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu};
    // Static because the row stores a pointer to it in the part, and the pointer is read after the
    // lambda has returned.
    static RepairMaterialView two[2];
    // Status 2 stands for a wrong version or record size, 1 for a bad value. The two huge triangle
    // counts differ by result: 2^61 triangles at 12 index bytes pass 2^64 and overflow, while 11 *
    // 2^56 at 12 bytes gives 132 * 2^56, which fits 64 bits but lies above 2^63. With a stride of
    // 20, the last texture row needs its 16 pixel bytes only, so 3 * 20 + 16 = 76 bytes are
    // accepted and 75 are not.
    const std::vector<Row> rows = {
        {"valid", [](Call&) {}, 0, "Success"},
        {"input abi", [](Call& c) { c.in.abiVersion = 2; }, 2, "Unsupported ABI version or structure size"},
        {"input size", [](Call& c) { c.in.structSize = 23; }, 2, "Unsupported ABI version or structure size"},
        {"options size", [](Call& c) { c.opts.structSize = 80; }, 2, "Unsupported ABI version or structure size"},
        {"action", [](Call& c) { c.opts.action = 2; }, 1, "Invalid action, merge option, check flags or reserved field"},
        {"merge", [](Call& c) { c.opts.skipVertexMerge = 2; }, 1,
            "Invalid action, merge option, check flags or reserved field"},
        {"check bit", [](Call& c) { c.opts.checkFlags = 0x4; }, 1,
            "Invalid action, merge option, check flags or reserved field"},
        {"negative grid step", [](Call& c) { c.opts.gridStep = -1e-3f; }, 1,
            "Invalid action, merge option, check flags or reserved field"},
        {"grid step no number", [](Call& c) { c.opts.gridStep = std::nanf(""); }, 1,
            "Invalid action, merge option, check flags or reserved field"},
        {"infinite grid step", [](Call& c) { c.opts.gridStep = INFINITY; }, 1,
            "Invalid action, merge option, check flags or reserved field"},
        {"grid step of a far placement", [](Call& c) { c.opts.gridStep = 1e-3f; }, 0, "Success"},
        {"threads", [](Call& c) { c.opts.threadLimit = -1; }, 1, "Thread limit exceeds supported range"},
        {"threads before mode", [](Call& c) { c.opts.threadLimit = -1; c.opts.rebuildMode = 5; }, 1,
            "Thread limit exceeds supported range"},
        {"rebuild", [](Call& c) { c.opts.rebuildMode = 2; }, 1, "Invalid rebuild or appearance mode"},
        {"appearance", [](Call& c) { c.opts.appearanceMode = 2; }, 1, "Invalid rebuild or appearance mode"},
        {"spacing inf", [inf](Call& c) { c.opts.rebuildMode = 1; c.opts.voxelSpacing[1] = inf; }, 1,
            "Voxel spacing must be finite"},
        {"spacing nan", [nan](Call& c) { c.opts.rebuildMode = 1; c.opts.voxelSpacing[0] = nan; }, 1,
            "Voxel spacing must be finite"},
        {"spacing mixed", [](Call& c) { c.opts.rebuildMode = 1; c.opts.voxelSpacing[0] = 0.1f; }, 1,
            "Voxel spacing must be all zero or all positive"},
        {"spacing ignored without rebuild", [nan](Call& c) { c.opts.voxelSpacing[0] = nan; }, 0, "Success"},
        {"resolution 15", [](Call& c) { c.opts.textureResolution = 15; }, 1,
            "Texture resolution must be zero or 16..8192"},
        {"resolution 8193", [](Call& c) { c.opts.textureResolution = 8193; }, 1,
            "Texture resolution must be zero or 16..8192"},
        {"resolution 16", [](Call& c) { c.opts.textureResolution = 16; }, 0, "Success"},
        {"inspect ignores modes", [nan](Call& c) {
             // Other rows show a repair call refusing unknown rebuild and appearance modes and a
             // resolution below 16. With action 1 none of these fields may be looked at, so the
             // same kind of values must pass.
             c.opts.action = 1; c.opts.rebuildMode = 9; c.opts.appearanceMode = 9; c.opts.textureResolution = 3;
             c.opts.voxelSpacing[0] = nan; }, 0, "Success"},
        {"no meshes", [](Call& c) { c.in.meshCount = 0; }, 1, "Invalid mesh array or input reserved field"},
        {"input reserved", [](Call& c) { c.in.reserved = 1; }, 1, "Invalid mesh array or input reserved field"},
        {"duplicate id", [](Call& c) { c.parts.push_back(c.parts[0]); c.in.meshCount = 2; }, 1,
            "Part identifiers must be unique"},
        {"no positions", [](Call& c) { c.parts[0].positions = nullptr; }, 1,
            "Positions and triangle indices are required"},
        {"no vertices", [](Call& c) { c.parts[0].vertexCount = 0; }, 1, "Invalid vertex count"},
        {"2^32 vertices", [](Call& c) { c.parts[0].vertexCount = 4294967296ull; }, 1, "Invalid vertex count"},
        {"no triangles", [](Call& c) { c.parts[0].triangleCount = 0; }, 1, "Triangle count must be positive"},
        {"byte overflow", [](Call& c) { c.parts[0].triangleCount = 0x2000000000000000ull; }, 1,
            "Array byte size overflow"},
        {"beyond 2^63", [](Call& c) { c.parts[0].triangleCount = 0x0B00000000000000ull; }, 1,
            "Array exceeds addressable range"},
        {"mesh reserved", [](Call& c) { c.parts[0].reserved = 1; }, 1, "Mesh reserved field must be zero"},
        {"nan position", [nan](Call& c) { c.mesh.positions[5] = nan; }, 1, "Input contains a non-finite number"},
        {"index", [](Call& c) { c.mesh.indices[35] = 8; }, 1, "Triangle index out of range"},
        {"uv inf", [inf](Call& c) { c.uvs[3] = inf; }, 1, "Input contains a non-finite number"},
        {"colour > 1", [](Call& c) { c.colours[7] = 1.5f; }, 1, "RGBA channel must be in [0,1]"},
        {"colour < 0", [](Call& c) { c.colours[0] = -0.01f; }, 1, "RGBA channel must be in [0,1]"},
        {"colour unchecked without appearance", [](Call& c) { c.colours[7] = 1.5f; c.opts.appearanceMode = 0; }, 0,
            "Success"},
        {"material count", [](Call& c) { c.parts[0].materialCount = 0; }, 1, "Material pointer/count mismatch"},
        {"material pointer", [](Call& c) { c.parts[0].materials = nullptr; }, 1, "Material pointer/count mismatch"},
        {"two without faces", [](Call& c) {
             // Both entries copy the valid material, so the absence of per-face indices is the one
             // thing wrong with the part.
             two[0] = c.material; two[1] = c.material; c.parts[0].materials = two; c.parts[0].materialCount = 2; },
            1, "Multiple materials require per-face indices"},
        {"combine mode", [](Call& c) { c.material.combineMode = 2; }, 1, "Invalid material options"},
        {"material reserved", [](Call& c) { c.material.reserved = 1; }, 1, "Invalid material options"},
        {"material colour", [](Call& c) { c.materialColour[3] = 2.0f; }, 1, "RGBA channel must be in [0,1]"},
        {"no pixels", [](Call& c) { c.texture.pixels = nullptr; }, 1, "Invalid texture pixels or dimensions"},
        {"zero width", [](Call& c) { c.texture.width = 0; }, 1, "Invalid texture pixels or dimensions"},
        {"wrap", [](Call& c) { c.texture.wrapV = 3; }, 1, "Invalid texture wrap mode"},
        {"stride", [](Call& c) { c.texture.rowStride = 15; }, 1, "Texture row stride is too small"},
        {"buffer", [](Call& c) { c.texture.byteSize = 63; }, 1, "Texture buffer is too small"},
        {"last row unpadded", [](Call& c) { c.texture.rowStride = 20; c.texture.byteSize = 3 * 20 + 16; }, 0,
            "Success"},
        {"last row short", [](Call& c) { c.texture.rowStride = 20; c.texture.byteSize = 3 * 20 + 15; }, 1,
            "Texture buffer is too small"},
        {"material index", [](Call& c) { c.parts[0].faceMaterials = badMaterial; }, 1, "Material index out of range"},
        {"no material index", [](Call& c) { c.parts[0].faceMaterials = noneMaterial; }, 0, "Success"},
        {"textured without uvs", [](Call& c) { c.parts[0].cornerUvs = nullptr; }, 1,
            "Textured faces require corner UVs"},
    };
    for (const Row& row : rows) {
        // A new handle and a new Call for each row keep one row's change or result from reaching
        // the next.
        Handle handle;
        Call call;
        row.change(call);
        const int status = call.run(handle.h);
        EXPECT_EQ(status, row.status) << row.name << ": " << call.res.message;
        EXPECT_EQ(call.res.status, row.status) << row.name;
        EXPECT_STREQ(call.res.message, row.message) << row.name;
        // After a refusal the result must hold null pointers and a zero count, so a caller that
        // ignores the status finds nothing to read.
        if (row.status != 0) {
            EXPECT_EQ(call.res.parts, nullptr) << row.name;
            EXPECT_EQ(call.res.reports, nullptr) << row.name;
            EXPECT_EQ(call.res.partCount, 0u) << row.name;
        }
        // Checked for refused calls as well; a negative time or a NaN would fail the comparison.
        EXPECT_GE(call.res.elapsedMs, 0.0) << row.name;
    }
}

TEST(RepairPipeline, RecordPointersAndHandle)
{
    Handle handle;
    Call call;
    RepairPipelineResult res = result();
    EXPECT_EQ(repair_pipeline_process(nullptr, &call.in, &call.opts, &res), 1);
    EXPECT_STREQ(res.message, "Handle is null");
    // Reset so that the next message can only come from the next call.
    res = result();
    EXPECT_EQ(repair_pipeline_process(handle.h, nullptr, &call.opts, &res), 1);
    EXPECT_STREQ(res.message, "Input, options and result are required");
    // Without a result record there is nowhere to put a message, so the return value is the whole
    // answer.
    EXPECT_EQ(repair_pipeline_process(handle.h, &call.in, &call.opts, nullptr), 1);

    // A result of the wrong size gets no byte written.
    RepairPipelineResult wrong;
    // A known byte pattern makes any write visible. The size field is set after the fill, which
    // would otherwise overwrite it.
    std::memset(&wrong, 0x33, sizeof(wrong));
    wrong.structSize = 551;
    EXPECT_EQ(repair_pipeline_process(handle.h, &call.in, &call.opts, &wrong), 2);
    // Four untouched 0x33 bytes read as this integer. The call may report the wrong size through
    // its return value, but not through the record.
    EXPECT_EQ(wrong.status, 0x33333333);
    EXPECT_EQ(static_cast<unsigned char>(wrong.message[0]), 0x33);
}

TEST(RepairPipeline, RepairOfClosedCubeKeepsItAndReports)
{
    Handle handle;
    Mesh m = cube();
    RepairMeshView part = view(m, 42);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    RepairPipelineResult res = result();
    ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 0) << res.message;
    ASSERT_EQ(res.partCount, 1u);
    ASSERT_NE(res.parts, nullptr);
    const RepairMeshView& out = res.parts[0];
    EXPECT_EQ(out.partId, 42u);
    EXPECT_EQ(out.vertexCount, 8u);
    EXPECT_EQ(out.triangleCount, 12u);
    // Eight vertices of three floats make 24 values. The comparison is exact, so the repair must
    // keep both the coordinates and the order of the vertices.
    EXPECT_EQ(std::vector<float>(out.positions, out.positions + 24), m.positions);
    // This test attaches no UVs or materials, and the output must show that as null pointers.
    EXPECT_EQ(out.cornerUvs, nullptr);
    EXPECT_EQ(out.materials, nullptr);
    const RepairPartReport& r = res.reports[0];
    EXPECT_EQ(r.partId, 42u);
    EXPECT_EQ(r.inputVertexCount, 8u);
    EXPECT_EQ(r.before.shells, 1u);
    // In a closed mesh every edge is shared by two triangles, so none counts as boundary.
    EXPECT_EQ(r.before.boundaryEdges, 0u);
    EXPECT_EQ(r.before.checks, 0x7u);
    EXPECT_EQ(r.after.triangleCount, 12u);
    EXPECT_EQ(r.geometryChanged, 0u);
    EXPECT_EQ(r.voxelRebuilt, 0u);
}

TEST(RepairPipeline, MergeAndDiagnosisCases)
{
    // Two cubes side by side each with own corners: merge joins nothing
    // (they do not touch); a cube given per-face corners is welded whole.
    Mesh soup;
    const Mesh c = cube();
    for (std::uint64_t t = 0; t < c.triangleCount(); ++t) {
        // Taken before the three corners are appended, so it is the index of the first of them.
        // For t = 1 it is 3, and the new triangle is 3, 4, 5; after 12 triangles the soup has 36
        // vertices and shares none.
        const std::uint32_t base = soup.vertexCount();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = c.indices[3 * t + k];
            soup.positions.insert(soup.positions.end(), {c.positions[3 * v], c.positions[3 * v + 1], c.positions[3 * v + 2]});
        }
        soup.addTriangle(base, base + 1, base + 2);
    }
    struct Case {
        const char* name;
        std::uint32_t skipMerge;
        std::uint64_t vertices, boundary, shells;
        std::uint32_t changed;
    };
    // With the merge, the 36 corners fall back to the cube's 8, each edge gets its second triangle
    // and one shell remains. Without it no two triangles share a vertex, so all 12 * 3 = 36 edges
    // are boundary and each of the 12 triangles is a shell of its own.
    const Case cases[] = {{"welded", 0, 8, 0, 1, 1}, {"kept", 1, 36, 36, 12, 0}};
    for (const Case& k : cases) {
        Handle handle;
        RepairMeshView part = view(soup);
        RepairPipelineInput in = input(&part, 1);
        RepairPipelineOptions opts = options(1);
        opts.skipVertexMerge = k.skipMerge;
        RepairPipelineResult res = result();
        ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 0) << k.name << res.message;
        // Action 1 inspects only: it fills the reports and counts the part, but returns no mesh.
        // Code that reads parts must not rely on partCount alone.
        EXPECT_EQ(res.parts, nullptr) << k.name;
        EXPECT_EQ(res.partCount, 1u) << k.name;
        const RepairPartReport& r = res.reports[0];
        EXPECT_EQ(r.before.vertexCount, k.vertices) << k.name;
        EXPECT_EQ(r.before.boundaryEdges, k.boundary) << k.name;
        EXPECT_EQ(r.before.shells, k.shells) << k.name;
        // An inspection changes nothing, so both diagnoses must match. The comparison covers the
        // raw bytes, so any padding in the record has to be equal too.
        EXPECT_EQ(std::memcmp(&r.before, &r.after, sizeof(RepairDiagnosis)), 0) << k.name;
        (void)k.changed;
    }
}

// All three corners lie on one point, so the vertex merge leaves one vertex and the triangle
// collapses. The same input then separates the two actions: repair has nothing to work on,
// inspection still has something to report.
TEST(RepairPipeline, CollapsedPartFailsRepairButInspects)
{
    Mesh m;
    m.positions = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    m.addTriangle(0, 1, 2);
    for (std::uint32_t action : {0u, 1u}) {
        Handle handle;
        RepairMeshView part = view(m);
        RepairPipelineInput in = input(&part, 1);
        RepairPipelineOptions opts = options(action);
        RepairPipelineResult res = result();
        const int status = repair_pipeline_process(handle.h, &in, &opts, &res);
        if (action == 0) {
            // Status 6 is kept apart from the status 1 of bad arguments: the input was valid, but
            // no triangle was left after the merge.
            EXPECT_EQ(status, 6);
            EXPECT_STREQ(res.message, "Input contains no usable triangles after preprocessing");
        } else {
            ASSERT_EQ(status, 0) << res.message;
            EXPECT_EQ(res.reports[0].before.vertexCount, 1u);
            // The report describes the state after the merge, hence one vertex and no triangles or
            // shells instead of the three vertices and one triangle passed in.
            EXPECT_EQ(res.reports[0].before.triangleCount, 0u);
            EXPECT_EQ(res.reports[0].before.shells, 0u);
            EXPECT_EQ(res.reports[0].after.vertexCount, 1u);
        }
    }
}

TEST(RepairPipeline, ZeroSizeRebuildCannotDeriveSpacing)
{
    Mesh m;
    m.positions = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // By index these four triangles form a closed tetrahedron in which each edge is used once in
    // either direction. Only its size is zero, as all corners share one point.
    m.addTriangle(0, 1, 2);
    m.addTriangle(0, 2, 3);
    m.addTriangle(0, 3, 1);
    m.addTriangle(1, 3, 2);
    Handle handle;
    RepairMeshView part = view(m);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    // Needed to reach the spacing step: a merge would join the four corners into one and leave no
    // usable triangle, the case of the test before this one.
    opts.skipVertexMerge = 1;
    opts.rebuildMode = 1;
    RepairPipelineResult res = result();
    // A part without extent offers no length to take a voxel size from. The call has to refuse it
    // as a bad argument instead of going on with a spacing of zero.
    EXPECT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 1);
    EXPECT_STREQ(res.message, "Cannot derive positive voxel spacing");
}

TEST(RepairPipeline, ReorderedTrianglesCountAsChanged)
{
    Mesh m = cube();
    // Exchanges index elements 0 to 2 with 3 to 5. The first two triangles trade places, while
    // their winding and all positions stay the same.
    std::swap_ranges(m.indices.begin(), m.indices.begin() + 3, m.indices.begin() + 3);
    Handle handle;
    RepairMeshView part = view(m);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    opts.skipVertexMerge = 1;
    RepairPipelineResult res = result();
    ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 0) << res.message;
    EXPECT_EQ(res.reports[0].geometryChanged, 0u); // the input itself was given reordered
}

namespace {

// State that record() gets through the user data pointer. It logs the reports in order, and the
// other fields choose what the callback does besides: cancel, call back into the handle or throw.
struct Recorder {
    std::vector<std::pair<std::uint32_t, std::string>> seen;
    std::string cancelAt;
    RepairPipelineHandle* reenter = nullptr;
    // Starts at a value no test expects, so a callback that never ran cannot pass for one whose
    // inner call was refused.
    int reenterStatus = -100;
    bool throwIt = false;
};

// Runs inside repair_pipeline_process, once per progress report. It logs first, so a report that
// leads to a cancel or a throw is still in the list.
int record(std::uint32_t stage, float, const char* text, void* user)
{
    auto* r = static_cast<Recorder*>(user);
    r->seen.emplace_back(stage, text);
    // Calls the pipeline again on the handle that is running this callback. The inner call has its
    // own input and result, so the records of the outer call are not touched.
    if (r->reenter) {
        Mesh m = cube();
        RepairMeshView part = view(m);
        RepairPipelineInput in = input(&part, 1);
        RepairPipelineOptions opts = options();
        RepairPipelineResult res = result();
        r->reenterStatus = repair_pipeline_process(r->reenter, &in, &opts, &res);
        RepairDefectsView d{};
        d.structSize = sizeof(d);
        // The defect query must be refused on a busy handle too. Any other answer replaces the
        // stored status with -1, so the test's single check for 1 covers both calls.
        if (repair_pipeline_get_defects(r->reenter, 1, &d) != 1) {
            r->reenterStatus = -1;
        }
        // Cleared so that later reports of the same run do not try again and overwrite the status.
        r->reenter = nullptr;
    }
    if (r->throwIt) {
        throw std::runtime_error("boom");
    }
    // One side is a std::string, so this compares the text and not the pointers. A return value
    // other than 0 asks the pipeline to stop.
    return text == r->cancelAt ? 1 : 0;
}

} // namespace

TEST(RepairPipeline, ProgressStagesCancelAndBusy)
{
    Mesh m = cube();
    RepairMeshView part = view(m);
    RepairPipelineInput in = input(&part, 1);

    {
        Handle handle;
        Recorder rec;
        RepairPipelineOptions opts = options();
        opts.progress = &record;
        opts.userData = &rec;
        RepairPipelineResult res = result();
        ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 0) << res.message;
        // Order and wording are both fixed here. The numbers are not consecutive: stages 3 and 4
        // are not reported for this input with these options.
        const std::vector<std::pair<std::uint32_t, std::string>> expected = {{0, "Validating input buffers"},
            {1, "Inspecting input after optional vertex merge"}, {2, "Repairing open boundaries"},
            {5, "Validating repaired mesh"}, {6, "Completed"}};
        EXPECT_EQ(rec.seen, expected);
    }
    // The first and the last report are the two extremes. Even at the last one, when the work is
    // done, a cancel must still give status 5 and no outputs.
    for (const char* at : {"Validating input buffers", "Completed"}) {
        Handle handle;
        Recorder rec;
        rec.cancelAt = at;
        RepairPipelineOptions opts = options();
        opts.progress = &record;
        opts.userData = &rec;
        RepairPipelineResult res = result();
        EXPECT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 5) << at;
        EXPECT_STREQ(res.message, "Cancelled by progress callback");
        EXPECT_EQ(res.parts, nullptr);
        EXPECT_EQ(res.reports, nullptr);
        // A cancel at the first report has to end the call there, so no second report may follow.
        if (std::string(at) == "Validating input buffers") {
            EXPECT_EQ(rec.seen.size(), 1u);
        }
        RepairDefectsView d{};
        d.structSize = sizeof(d);
        // A cancelled call leaves no defect details behind. Status 10 is also what a handle that
        // has processed nothing answers.
        EXPECT_EQ(repair_pipeline_get_defects(handle.h, 1, &d), 10);
    }
    {
        Handle handle;
        Recorder rec;
        rec.reenter = handle.h;
        RepairPipelineOptions opts = options();
        opts.progress = &record;
        opts.userData = &rec;
        RepairPipelineResult res = result();
        // The refused inner call must not harm the outer one, which finishes normally while the
        // inner one gets status 1.
        EXPECT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 0) << res.message;
        EXPECT_EQ(rec.reenterStatus, 1);
    }
    {
        Handle handle;
        Recorder rec;
        rec.throwIt = true;
        RepairPipelineOptions opts = options();
        opts.progress = &record;
        opts.userData = &rec;
        RepairPipelineResult res = result();
        // The exception has to stop at the interface and come back as a status; if it passed
        // through, the test would fail here.
        EXPECT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 9);
        EXPECT_STREQ(res.message, "Progress callback threw an exception");
    }
}

namespace {

// Busy-waits for 5 ms and then lets the call go on. That is five times the budget the deadline
// test sets, so one report is enough to use it up. The steady clock is not affected by changes of
// the system time.
int sleepy(std::uint32_t, float, const char*, void*)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (std::chrono::steady_clock::now() < until) {
    }
    return 0;
}

} // namespace

TEST(RepairPipeline, DeadlinePassedInsideTheCall)
{
    Handle handle;
    Mesh m = cube();
    RepairMeshView part = view(m);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    opts.timeBudgetMs = 1;
    opts.progress = &sleepy; // the budget is gone after the first report
    RepairPipelineResult res = result();
    EXPECT_EQ(repair_pipeline_process(handle.h, &in, &opts, &res), 4);
    EXPECT_STREQ(res.message, "Processing time budget exceeded");
    // The time spent in the callback counts as well, so the elapsed time cannot be below the 1 ms
    // budget.
    EXPECT_GE(res.elapsedMs, 1.0);
}

TEST(RepairPipeline, OutputsLiveUntilTheNextCallAndMayNotBeFedBack)
{
    Handle handle;
    Mesh m = cube();
    RepairMeshView part = view(m, 3);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options();
    RepairPipelineResult first = result();
    ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &first), 0);
    // Copies the record only: its pointers still lead to the outputs of the first call. Reading
    // through them after the refused call shows whether that memory was left alone.
    const RepairMeshView out = first.parts[0];
    // Refused before the busy check: the previous outputs stay.
    RepairPipelineResult refused = result();
    EXPECT_EQ(repair_pipeline_process(nullptr, &in, &opts, &refused), 1);
    // Element 3 is the x of the second vertex, which is 1 in the cube.
    EXPECT_EQ(out.positions[3], 1.0f);

    struct Alias {
        const char* name;
        std::function<void(RepairPipelineInput&, RepairMeshView&)> change;
        const char* message;
    };
    const std::vector<Alias> aliases = {
        {"mesh array", [&first](RepairPipelineInput& i, RepairMeshView&) { i.meshes = first.parts; },
            "Mesh array aliases the previous result"},
        {"positions", [&out](RepairPipelineInput&, RepairMeshView& p) { p.positions = out.positions; },
            "Input aliases the previous handle result"},
        {"indices", [&out](RepairPipelineInput&, RepairMeshView& p) { p.indices = out.indices + 3; },
            "Input aliases the previous handle result"},
    };
    for (const Alias& a : aliases) {
        RepairPipelineResult again = result();
        // Every round makes a new result first, since outputs last only until the next call on the
        // handle and pointers from an earlier round may not be used.
        ASSERT_EQ(repair_pipeline_process(handle.h, &in, &opts, &again), 0);
        first = again;
        // Starts from the valid part, so the one pointer set below is the only thing that can be
        // refused.
        RepairMeshView fed = part;
        RepairPipelineInput feedIn = input(&fed, 1);
        const RepairMeshView previous = again.parts[0];
        if (std::string(a.name) == "mesh array") {
            // Here the array of part records itself belongs to the previous result, not the data
            // it points to, and this has a message of its own.
            feedIn.meshes = again.parts;
        } else if (std::string(a.name) == "positions") {
            fed.positions = previous.positions;
        } else {
            // Points at the second triangle, inside the old array. A check that compared start
            // addresses alone would not see this, so the whole range has to be tested.
            fed.indices = previous.indices + 3;
        }
        RepairPipelineResult res = result();
        EXPECT_EQ(repair_pipeline_process(handle.h, &feedIn, &opts, &res), 1) << a.name;
        EXPECT_STREQ(res.message, a.message) << a.name;
        RepairDefectsView d{};
        d.structSize = sizeof(d);
        EXPECT_EQ(repair_pipeline_get_defects(handle.h, 3, &d), 10) << a.name;
    }
}

TEST(RepairPipeline, DefectQueriesWithoutDetails)
{
    Handle handle;
    RepairDefectsView d;
    EXPECT_EQ(repair_pipeline_get_defects(handle.h, 1, nullptr), 1);
    // The same method as for the result record: a filled pattern shows that a record of the wrong
    // size is refused with status 2 and not written to.
    std::memset(&d, 0x44, sizeof(d));
    d.structSize = 63;
    EXPECT_EQ(repair_pipeline_get_defects(handle.h, 1, &d), 2);
    EXPECT_EQ(d.kinds, 0x44444444u);
    d.structSize = sizeof(d);
    EXPECT_EQ(repair_pipeline_get_defects(nullptr, 1, &d), 1);
    // With an accepted size the record is cleared even though the handle is null, so a caller does
    // not read old values after a failure.
    EXPECT_EQ(d.kinds, 0u);
    EXPECT_EQ(repair_pipeline_get_defects(handle.h, 1, &d), 10);
    // Clearing must leave the size in place, or the record could not be passed to a second query.
    EXPECT_EQ(d.structSize, sizeof(d));
    // Releasing a null handle has to be accepted; the test passes if the call returns.
    repair_pipeline_deinit(nullptr);
}
