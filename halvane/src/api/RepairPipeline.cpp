/*
 * Implements the C entry points of the repair handle: a process call checks the caller's buffers,
 * runs the repair on them and leaves the results in the handle, where the caller reads them
 * through pointers. Those results last until the next process call gets hold of the handle, which
 * moves them aside, proves that the new input does not point into them and then frees them.
 * Failures from any depth travel as exceptions and are turned into a status code at the boundary,
 * so none crosses into C code. An atomic busy flag makes overlapping process and defect queries
 * fail at once instead of waiting.
 */
#include "RepairApi.h"
#include "RepairServices.h"
#include "MemoryApiDepth.h"

#include <tbb/task_arena.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

using namespace hlv::repair_api;

// Owns whatever a successful process call hands out. The result's part and report pointers lead
// straight into views and reports, so these vectors must not be resized or replaced while the
// caller may still read them.
struct RepairPipelineHandle {
    std::atomic<bool> busy{false};
    std::vector<std::unique_ptr<PartStorage>> parts;
    std::vector<RepairMeshView> views;
    std::vector<RepairPartReport> reports;
    std::vector<std::unique_ptr<DefectStorage>> defects;
    // Working state carried from one call to the next. It is not handed to the caller, so the
    // aliasing checks leave it out; runParts reads and replaces it, and a failed call clears it.
    PreparedSurface prepared;
};

namespace {

std::once_flag g_pipelineStart;

// What the previous call handed out; inputs must not point into it.
struct Previous {
    std::vector<std::unique_ptr<PartStorage>> parts;
    std::vector<RepairMeshView> views;
    std::vector<RepairPartReport> reports;
    std::vector<std::unique_ptr<DefectStorage>> defects;

    // Tests one address, not a range: callers pass the start of a buffer. Null counts as not
    // owned, so optional pointers can be passed unchecked.
    bool owns(const void* address) const
    {
        if (!address) {
            return false;
        }
        const auto* p = static_cast<const std::uint8_t*>(address);
        // Compares in bytes over the half-open range of the vector's elements, so an address
        // inside an element matches and one just past the last does not.
        auto in = [p](const auto& list) {
            if (list.empty()) {
                return false;
            }
            const auto* begin = reinterpret_cast<const std::uint8_t*>(list.data());
            return p >= begin && p < begin + list.size() * sizeof(list[0]);
        };
        if (in(views) || in(reports)) {
            return true;
        }
        for (const auto& part : parts) {
            if (part->owns(address)) {
                return true;
            }
        }
        for (const auto& d : defects) {
            if (d->owns(address)) {
                return true;
            }
        }
        return false;
    }

    // Safe to call twice; process does so on success, early to free memory and again on the common
    // exit path.
    void release()
    {
        parts.clear();
        defects.clear();
        views.clear();
        reports.clear();
    }
};

void fail(const std::string& message) { throw Failure(StatusInvalid, message); }

// Throws unless count * size stays below 2^63. Dividing first catches a product that would wrap;
// the second test catches the rest: 2^61 elements of 4 bytes pass the division but give exactly
// 2^63 and are refused. Callers use it for the throw and ignore the returned byte count.
std::uint64_t checkedCount(std::uint64_t count, std::uint64_t size)
{
    if (size != 0 && count > UINT64_MAX / size) {
        fail("Array byte size overflow");
    }
    const std::uint64_t bytes = count * size;
    if (bytes >= (std::uint64_t(1) << 63)) {
        fail("Array exceeds addressable range");
    }
    return bytes;
}

void validateFloats(const float* values, std::uint64_t count, bool colour, const CallContext& context)
{
    // A null array means the optional attribute is absent. Where the array is mandatory, as with
    // positions, the caller has to reject null beforehand.
    if (!values) {
        return;
    }
    checkedCount(count, 4);
    for (std::uint64_t i = 0; i < count; ++i) {
        context.checkDeadlineAt(i);
        const float v = values[i];
        // Has to come before the range test, because NaN compares false with both bounds and would
        // pass it.
        if (!std::isfinite(v)) {
            fail("Input contains a non-finite number");
        }
        if (colour && (v < 0.0f || v > 1.0f)) {
            fail("RGBA channel must be in [0,1]");
        }
    }
}

void checkOptions(const RepairPipelineOptions& o)
{
    // The grid step test is written as a negated >= so that NaN fails too. The mask admits just
    // the flag bits 0x08 and 0x10.
    if (o.action > 1 || o.skipVertexMerge > 1 || !(o.gridStep >= 0.0f && std::isfinite(o.gridStep)) ||
        (o.checkFlags & ~0x18u) != 0) {
        fail("Invalid action, merge option, check flags or reserved field");
    }
    if (o.threadLimit < 0) {
        fail("Thread limit exceeds supported range");
    }
    // Action 1 ends here, so its rebuild, voxel and appearance settings are not looked at and may
    // hold any value.
    if (o.action == 1) {
        return;
    }
    if (o.rebuildMode > 1 || o.appearanceMode > 1) {
        fail("Invalid rebuild or appearance mode");
    }
    if (o.rebuildMode == 1) {
        for (float s : o.voxelSpacing) {
            if (!std::isfinite(s)) {
                fail("Voxel spacing must be finite");
            }
        }
        // All zero and all positive are the two accepted forms: (0, 0, 0) and (0.5, 0.5, 1) pass,
        // while (0.5, 0, 0.5) or any negative value fails.
        const bool allZero = o.voxelSpacing[0] == 0.0f && o.voxelSpacing[1] == 0.0f && o.voxelSpacing[2] == 0.0f;
        const bool allPositive = o.voxelSpacing[0] > 0.0f && o.voxelSpacing[1] > 0.0f && o.voxelSpacing[2] > 0.0f;
        if (!allZero && !allPositive) {
            fail("Voxel spacing must be all zero or all positive");
        }
    }
    if (o.appearanceMode == 1 && o.textureResolution != 0 &&
        (o.textureResolution < 16 || o.textureResolution > 8192)) {
        fail("Texture resolution must be zero or 16..8192");
    }
}

void checkAppearance(const RepairMeshView& part, const Previous& previous, const CallContext& context)
{
    if (previous.owns(part.cornerUvs) || previous.owns(part.cornerColors) || previous.owns(part.materials) ||
        previous.owns(part.faceMaterials) || previous.owns(part.uniformColor)) {
        fail("Appearance input aliases the previous result");
    }
    // 48 bytes is the largest per-triangle record here, three corners of four floats. Passing this
    // also proves that 6 and 12 times the triangle count below cannot wrap.
    checkedCount(part.triangleCount, 48);
    validateFloats(part.cornerUvs, 6 * part.triangleCount, false, context);
    validateFloats(part.cornerColors, 12 * part.triangleCount, true, context);
    validateFloats(part.uniformColor, 4, true, context);
    // Count and pointer must agree both ways, so the loop below can index materials without a null
    // test.
    if ((part.materialCount == 0) != (part.materials == nullptr)) {
        fail("Material pointer/count mismatch");
    }
    checkedCount(part.materialCount, sizeof(RepairMaterialView));
    if (part.materialCount >= 2 && !part.faceMaterials) {
        fail("Multiple materials require per-face indices");
    }
    for (std::uint32_t m = 0; m < part.materialCount; ++m) {
        context.checkDeadline();
        const RepairMaterialView& mat = part.materials[m];
        if (mat.reserved != 0 || mat.combineMode > 1) {
            fail("Invalid material options");
        }
        // Has to run before the texture is dereferenced below, and the pixel pointer inside it is
        // then tested separately.
        if (previous.owns(mat.color) || previous.owns(mat.texture)) {
            fail("Material aliases the previous result");
        }
        validateFloats(mat.color, 4, true, context);
        if (const RepairTextureView* t = mat.texture) {
            if (previous.owns(t->pixels)) {
                fail("Texture aliases the previous result");
            }
            if (!t->pixels || t->width == 0 || t->height == 0) {
                fail("Invalid texture pixels or dimensions");
            }
            if (t->wrapU > 2 || t->wrapV > 2) {
                fail("Invalid texture wrap mode");
            }
            const std::uint64_t rowBytes = std::uint64_t(t->width) * 4;
            // A stride of zero means tightly packed rows of four bytes per pixel.
            const std::uint64_t stride = t->rowStride ? t->rowStride : rowBytes;
            if (stride < rowBytes) {
                fail("Texture row stride is too small");
            }
            checkedCount(t->height, stride);
            // The last row needs no padding: 100 pixels wide, 10 high with a stride of 512 needs 9
            // * 512 + 400 = 5008 bytes, not 5120. The product cannot wrap, since height * stride
            // was checked just above.
            if (t->byteSize < (std::uint64_t(t->height) - 1) * stride + rowBytes) {
                fail("Texture buffer is too small");
            }
        }
    }
    for (std::uint64_t t = 0; t < part.triangleCount; ++t) {
        context.checkDeadlineAt(t);
        // 0xFFFFFFFF marks a face without material. It stays in place when there are neither face
        // indices nor materials; a lone material without face indices applies to every face as
        // index 0.
        std::uint32_t index = 0xFFFFFFFFu;
        if (part.faceMaterials) {
            index = part.faceMaterials[t];
        } else if (part.materialCount > 0) {
            index = 0;
        }
        if (index == 0xFFFFFFFFu) {
            continue;
        }
        // With a material count of zero this rejects any face index other than the no-material
        // marker.
        if (index >= part.materialCount) {
            fail("Material index out of range");
        }
        if (part.materials[index].texture && !part.cornerUvs) {
            fail("Textured faces require corner UVs");
        }
    }
}

void checkParts(const RepairPipelineInput& input, const RepairPipelineOptions& o, const Previous& previous,
    const CallContext& context)
{
    // Identifiers must be unique because a defect query looks a part up by identifier and stops at
    // the first match.
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(input.meshCount);
    for (std::uint32_t i = 0; i < input.meshCount; ++i) {
        const RepairMeshView& part = input.meshes[i];
        if (!seen.insert(part.partId).second) {
            fail("Part identifiers must be unique");
        }
        if (!part.positions || !part.indices) {
            fail("Positions and triangle indices are required");
        }
        if (part.vertexCount < 1 || part.vertexCount > 0xFFFFFFFFull) {
            fail("Invalid vertex count");
        }
        if (part.triangleCount == 0) {
            fail("Triangle count must be positive");
        }
        // Bounds the byte sizes of three floats per vertex and three 32-bit indices per triangle,
        // before the factors of 3 below are applied to the counts.
        checkedCount(part.vertexCount, 12);
        checkedCount(part.triangleCount, 12);
        if (part.reserved != 0) {
            fail("Mesh reserved field must be zero");
        }
        if (previous.owns(part.positions) || previous.owns(part.indices)) {
            fail("Input aliases the previous handle result");
        }
        validateFloats(part.positions, 3 * part.vertexCount, false, context);
        const std::uint64_t indexCount = 3 * part.triangleCount;
        for (std::uint64_t k = 0; k < indexCount; ++k) {
            context.checkDeadlineAt(k);
            if (part.indices[k] >= part.vertexCount) {
                fail("Triangle index out of range");
            }
        }
        // Appearance arrays are examined just when a repair is to carry them over; otherwise their
        // contents and pointers are not checked here.
        if (o.action == 0 && o.appearanceMode == 1) {
            checkAppearance(part, previous, context);
        }
    }
}

// Does nothing when the result is null or has a foreign size, so the returned status is then the
// caller's sole information. A message too long for the buffer is cut and still terminated.
void writeFailure(RepairPipelineResult* result, bool writable, int status, const char* message, Clock::time_point start)
{
    if (!writable) {
        return;
    }
    result->status = status;
    result->elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::snprintf(result->message, sizeof(result->message), "%s", message);
}

// The previous call's results stay alive until the new inputs are known not
// to point into them.
void takePrevious(RepairPipelineHandle& handle, Previous& previous)
{
    previous.parts = std::move(handle.parts);
    previous.views = std::move(handle.views);
    previous.reports = std::move(handle.reports);
    previous.defects = std::move(handle.defects);
    // A moved-from vector is valid but its contents are unspecified, so the explicit clears
    // guarantee that the handle starts empty.
    handle.parts.clear();
    handle.views.clear();
    handle.reports.clear();
    handle.defects.clear();
}

void checkAbi(const RepairPipelineInput* input, const RepairPipelineOptions* options,
    const RepairPipelineResult* result, bool writable)
{
    // Null pointers are reported as invalid input before any size is read; a result of the wrong
    // size then counts as an ABI mismatch, like the other two structures.
    if (!input || !options || !result) {
        throw Failure(StatusInvalid, "Input, options and result are required");
    }
    if (!writable || input->structSize != sizeof(RepairPipelineInput) ||
        options->structSize != sizeof(RepairPipelineOptions) || input->abiVersion != 1) {
        throw Failure(StatusAbi, "Unsupported ABI version or structure size");
    }
}

void checkInput(const RepairPipelineInput& input, const RepairPipelineOptions& opts, const Previous& previous,
    const CallContext& context)
{
    // Cheap checks of options and mesh array come first, so a bad call fails before the scans over
    // vertices and indices. The array must also be cleared of aliasing before checkParts reads its
    // elements.
    checkOptions(opts);
    if (!input.meshes || input.meshCount < 1 || input.reserved != 0) {
        fail("Invalid mesh array or input reserved field");
    }
    if (previous.owns(input.meshes)) {
        fail("Mesh array aliases the previous result");
    }
    checkedCount(input.meshCount, sizeof(RepairMeshView));
    context.progress(0, 0.0f, "Validating input buffers");
    checkParts(input, opts, previous, context);
}

// Runs every part and hands the results to the handle, which keeps them for
// the caller until the next call.
void processParts(RepairPipelineHandle& handle, const RepairPipelineInput& input, const RepairPipelineOptions& opts,
    const CallContext& context, RepairPipelineResult& result, Clock::time_point start)
{
    // Everything is built in locals and moved into the handle at the end, so an exception on the
    // way leaves no partial parts or reports there.
    std::vector<RepairPartReport> reports(input.meshCount, RepairPartReport{});
    std::vector<std::unique_ptr<PartStorage>> parts;
    std::vector<std::unique_ptr<DefectStorage>> defects;
    // Creates one store per input mesh, in input order. Without this flag the list stays empty,
    // which a later defect query reports as StatusNoDefects.
    if (opts.checkFlags & 0x10u) {
        for (std::uint32_t i = 0; i < input.meshCount; ++i) {
            defects.push_back(std::make_unique<DefectStorage>());
        }
    }
    // A thread limit of 0 lets TBB choose. One slot is reserved for the calling thread, so a limit
    // of 1 runs the work on it alone. Exceptions thrown inside execute come back out to this
    // caller.
    const int concurrency = opts.threadLimit == 0 ? tbb::task_arena::automatic : opts.threadLimit;
    tbb::task_arena arena(concurrency, 1);
    arena.execute([&] { runParts(input, reports, context, defects, parts, handle.prepared); });

    std::vector<RepairMeshView> views;
    views.reserve(parts.size());
    for (auto& part : parts) {
        views.push_back(part->view());
    }
    // Can still raise a timeout or cancellation, so it stands before the moves: a call stopped
    // here publishes nothing.
    context.progress(6, 1.0f, "Completed");

    // Moving the vector keeps the PartStorage objects at their addresses, because it holds them by
    // unique_ptr; the views taken above stay valid.
    handle.parts = std::move(parts);
    handle.views = std::move(views);
    handle.reports = std::move(reports);
    handle.defects = std::move(defects);
    // Taken from the handle's vectors after the moves. The part pointer is null when the run
    // produced no parts, while partCount still gives the number of input meshes and thus of
    // reports.
    result.parts = handle.views.empty() ? nullptr : handle.views.data();
    result.reports = handle.reports.data();
    result.partCount = input.meshCount;
    result.status = StatusOk;
    result.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::snprintf(result.message, sizeof(result.message), "%s", "Success");
}

// Drops the prepared state as well, so a call after a failure cannot start from something half
// replaced.
void clearResults(RepairPipelineHandle& handle)
{
    handle.prepared.clear();
    handle.parts.clear();
    handle.views.clear();
    handle.reports.clear();
    handle.defects.clear();
}

} // namespace

extern "C" {

RepairPipelineHandle* repair_pipeline_init(void)
{
    try {
        // If an initializer throws, call_once leaves the flag unset: this call returns null and
        // the next one tries again.
        std::call_once(g_pipelineStart, [] {
            hlv::repair_api::services::initializeVoxelLibrary();
            hlv::repair_api::services::initializeExactPredicates();
        });
        return new RepairPipelineHandle();
    } catch (...) {
        return nullptr;
    }
}

int repair_pipeline_process(RepairPipelineHandle* handle, const RepairPipelineInput* input,
    const RepairPipelineOptions* options, RepairPipelineResult* result)
{
    const Clock::time_point start = Clock::now();
    // The size field is the one member read before the structure is trusted to be writable.
    // Zeroing afterwards gives failed calls null pointers and a zero part count.
    const bool writable = result && result->structSize == sizeof(RepairPipelineResult);
    if (writable) {
        std::memset(static_cast<void*>(result), 0, sizeof(RepairPipelineResult));
        result->structSize = sizeof(RepairPipelineResult);
    }
    auto failWith = [&](int status, const char* message) {
        writeFailure(result, writable, status, message, start);
        return status;
    };
    if (!handle) {
        return failWith(StatusInvalid, "Handle is null");
    }
    // A refused call returns before touching the handle's contents, so the running call and its
    // results are not disturbed. From here on every path must reach the store that resets the
    // flag.
    if (handle->busy.exchange(true)) {
        return failWith(StatusInvalid, "Handle is already processing");
    }
    int status = StatusOk;
    Previous previous;
    try {
        takePrevious(*handle, previous);
        checkAbi(input, options, result, writable);
        // Copied so that the run works on the values that were validated; the context points to
        // this copy, which outlives the processing.
        const RepairPipelineOptions opts = *options;
        CallContext context;
        context.start = start;
        // A budget of 0 means 300000 ms, five minutes. It counts from entry, so validation uses it
        // up too.
        const std::uint32_t budget = opts.timeBudgetMs ? opts.timeBudgetMs : 300000u;
        context.deadline = start + std::chrono::milliseconds(budget);
        context.options = &opts;
        checkInput(*input, opts, previous, context);
        // The inputs are now known not to lie in the old results. Freeing these before the run
        // keeps both sets from occupying memory together.
        previous.release();
        processParts(*handle, *input, opts, context, *result, start);
    } catch (const Failure& f) {
        status = failWith(f.status(), f.what());
    } catch (const std::bad_alloc&) {
        status = failWith(StatusNoMemory, "Memory allocation failed");
    } catch (const std::length_error&) {
        status = failWith(StatusNoMemory, "Requested allocation exceeds container capacity");
    } catch (const std::exception& e) {
        // A thread of the pool that could not start: no memory or threads left.
        status = hlv::detail::threadsOrMemoryGone(e) ? failWith(StatusNoMemory, e.what())
                                                     : failWith(StatusInternal, e.what());
    } catch (...) {
        status = failWith(StatusInternal, "Unexpected internal failure");
    }
    // Any failure leaves the handle empty: the earlier results are gone as well, even if the call
    // failed on a null input.
    if (status != StatusOk) {
        clearResults(*handle);
    }
    previous.release();
    handle->busy.store(false);
    return status;
}

// Looks up one part's defects from the last process call. The size is checked before anything is
// written, and a view of the right size is zeroed before the handle is tested, so later failures
// leave it empty.
int repair_pipeline_get_defects(RepairPipelineHandle* handle, uint64_t partId, RepairDefectsView* out)
{
    if (!out) {
        return StatusInvalid;
    }
    if (out->structSize != sizeof(RepairDefectsView)) {
        return StatusAbi;
    }
    std::memset(static_cast<void*>(out), 0, sizeof(RepairDefectsView));
    out->structSize = sizeof(RepairDefectsView);
    if (!handle) {
        return StatusInvalid;
    }
    if (handle->busy.exchange(true)) {
        return StatusInvalid;
    }
    // Remains the answer when defects were collected but no part has this identifier.
    int status = StatusInvalid;
    if (handle->defects.empty()) {
        status = StatusNoDefects;
    } else {
        for (const auto& storage : handle->defects) {
            if (storage->partId != partId) {
                continue;
            }
            try {
                *out = storage->view();
                status = StatusOk;
            } catch (const Failure& f) {
                status = f.status();
            } catch (...) {
                status = StatusInternal;
            }
            break;
        }
    }
    handle->busy.store(false);
    return status;
}

// Null is allowed. The results go with the handle, and busy is not consulted, so the caller must
// have finished both reading them and any running call.
void repair_pipeline_deinit(RepairPipelineHandle* handle) { delete handle; }

} // extern "C"
