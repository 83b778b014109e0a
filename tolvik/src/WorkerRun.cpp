/*
 * Runs one repair from the command line to the written mesh and turns its outcome into an exit
 * code. After parsing, a watch on parent and memory surrounds a guarded run, which reads the input
 * and hands it to a single-use object whose steps share the request, the library handle and its
 * result. Sheets, the mesh pass with its mending and the component union are tried before the
 * library's own rebuild; a result found early makes the later repair steps pass. Report, shell
 * clean-up, appearance transfer and writing then follow, each working on what the step before
 * left.
 */
#include "WorkerRun.h"

#include "ThreadStart.h"

#include "AppearanceTransfer.h"
#include "Inspection.h"
#include "LocalCrossings.h"
#include "MeshQuery.h"
#include "SheetRebuild.h"
#include "VoxelShells.h"
#include "WorkerPasses.h"
#include "WorkerProgress.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <climits>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>

namespace tolvik {

using repairwire::require;

namespace {

// The greatest finite 32-bit float. Doubles are held against it before a cast, since casting a
// value beyond the float range is undefined.
constexpr double largestFloat = 3.4028234663852886e38;

// The attribute lets the compiler check the arguments against the format, which it would not do
// for a plain variadic function.
void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    // Flushed line by line because the watch may end the process with _exit, which drops whatever
    // stdio still buffers.
    std::fflush(stdout);
}

// Thrown to end the run with an exit code from inside a step.
struct Exit {
    // 4 for spent time, 5 for a cancel. guardedRun returns it after unwinding has destroyed the
    // run's handle and meshes.
    int code;
};

// Filled by parse. Two values can mark a bad option instead of a setting: voxelMm below 0 and
// timeoutMs of 0, which runWorker answers with exit code 1.
struct Settings {
    QString input;
    QString output;
    double voxelMm = 0;
    // The float step where the model is stored, when the main program sent
    // it re-centred from there (0: the input's own).
    double gridMm = 0;
    std::uint32_t timeoutMs = 1800000;
    QString cancelFile;
    bool meshOnly = false;
    bool inspect = false;
};

// What a repaired part still has to be repaired, named for the user; empty
// when it is a finished solid.
std::string leftNothingToRepair(const RepairDiagnosis& a)
{
    std::string left;
    // Appends an entry for a non-zero count: 2 open edges and 3 crossings give "2 open edges, 3
    // intersecting triangle pairs".
    const auto add = [&left](const char* what, unsigned long long n) {
        if (n == 0)
            return;
        left += left.empty() ? "" : ", ";
        left += std::to_string(n) + " " + what;
    };
    // Counts of zero prove nothing unless these three check bits are all set: checks of 0x3
    // returns here, 0xB goes on to the counts.
    if ((a.checks & 0xBu) != 0xBu)
        return "checks not run";
    add("open edges", a.boundaryEdges);
    add("non-manifold edges", a.nonManifoldEdges);
    add("intersecting triangle pairs", a.intersectingPairs);
    add("overlapping triangle pairs", a.overlappingPairs);
    // The winding check of a part the library did not rebuild on voxels.
    if ((a.checks & 0x20u) && (a.checks & 0x40u))
        left += std::string(left.empty() ? "" : ", ") + "reversed faces";
    return left;
}

// Good for one run: its steps move meshes out of own_ and materials out of input_, and a retry
// rescales input_. Settings, progress and input are held by reference and must outlive the object.
class RepairRun {
public:
    RepairRun(const Settings& settings, Progress& run, repairwire::Mesh& input)
        : settings_(settings), run_(run), input_(input)
    {
    }

    int execute();

private:
    // The road's steps, in order; each returns the exit code to stop with,
    // or nothing to go on.
    void prepareRequest();
    void keepRebuildOnTheGrid();
    std::optional<int> rebuildSheets();
    std::optional<int> tryMeshPass();
    std::optional<int> mendCrossings();
    std::optional<int> uniteComponents();
    std::optional<int> runLibrary();
    std::optional<int> reportAndGate(RepairPartReport& report);
    repairwire::Mesh takeOutput();
    std::optional<int> cleanVoxelShells(const RepairPartReport& report, repairwire::Mesh& output);
    int refuseSplit(std::uint64_t shells);
    std::optional<int> transferOwnAppearance(const RepairPartReport& report, repairwire::Mesh& output);
    int writeOutput(repairwire::Mesh& output);

    // Throws rather than returns, so that it also works inside the write callback, which has no
    // exit code to hand back.
    void timeCheck()
    {
        if (run_.timeSpent())
            throw Exit{4};
    }
    // The library reports a stop asked by the progress callback as
    // cancelled (5); when the cancel file was never seen, the budget ran out.
    int budgetOrStatus(int status) { return status == 5 ? run_.stopCode() : status; }
    // Looks at the file itself, not at the flag of the last progress poll, so a cancel that
    // arrives between two callbacks is seen too.
    void cancelCheck()
    {
        if (run_.cancelFileExists())
            throw Exit{5};
    }
    // The voxel roads make and free large arrays pass after pass, and every
    // fresh page costs a fault and a zeroing, much of a rebuild's time on a
    // virtual machine: from here on freed memory is kept for the next pass.
    // The mesh pass that opens them is such a pass too. The surface roads
    // gain nothing by it and would only hold more.
    void keepFreedMemory()
    {
        // Without mmapped blocks large arrays come from the heap, where free can keep them; the
        // trim threshold then stops the heap's top from going back to the system.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        keepingFreed_ = true;
    }

    const Settings& settings_;
    Progress& run_;
    repairwire::Mesh& input_;

    // What the steps hand on.
    std::unique_ptr<repairwire::Views> views_;
    // Points into views_, so it may be used until takeOutput resets them.
    RepairPipelineInput request_{};
    RepairPipelineOptions options_{};
    std::vector<float> plainColor_;
    bool images_ = false;
    hlv::PipelinePtr handle_{nullptr, repair_pipeline_deinit};
    // Its parts and reports belong to handle_ and are replaced by the next call on it, so steps
    // copy out what has to last longer.
    RepairPipelineResult result_{};
    std::uint64_t inputTriangles_ = 0;
    std::optional<repairwire::Mesh> own_; // a result of the worker's own passes
    RepairPartReport synthetic_{};        // and its report
    // The mesh road's pass report, kept when mending the crossings it left
    // failed and took the handle's result with it.
    std::optional<RepairPartReport> unmended_;
    // Marks a result that rebuildSheets has already checked: the final gate and the appearance
    // transfer both pass it over.
    bool sheetResult_ = false;
    bool meshPassResult_ = false;
    bool unionResult_ = false;
    // Set before the union's outcome is known, unlike unionResult_, which needs status 1.
    bool unionRan_ = false;
    bool keepingFreed_ = false;
    repairappearance::componentunion::Stats unionReport_;
    CoordinateNormalization normalization_;
};

int RepairRun::execute()
{
    prepareRequest();
    handle_ = hlv::openPipeline();
    if (!handle_)
        return 3;
    result_ = RepairPipelineResult{};
    // Each reset of the struct clears this field too, so it is set again before the next library
    // call.
    result_.structSize = 552;
    inputTriangles_ = input_.indices.size() / 3;

    if (const std::optional<int> stop = rebuildSheets())
        return *stop;
    if (const std::optional<int> stop = tryMeshPass())
        return *stop;
    if (const std::optional<int> stop = uniteComponents())
        return *stop;
    if (const std::optional<int> stop = runLibrary())
        return *stop;

    // Holds a copy, because takeOutput frees the handle that the library's own report belongs to
    // while the later steps still read it.
    RepairPartReport report{};
    if (const std::optional<int> stop = reportAndGate(report))
        return *stop;
    repairwire::Mesh output = takeOutput();
    if (const std::optional<int> stop = cleanVoxelShells(report, output))
        return *stop;
    if (const std::optional<int> stop = transferOwnAppearance(report, output))
        return *stop;
    return writeOutput(output);
}

// Step 1: the request.
void RepairRun::prepareRequest()
{
    views_ = std::make_unique<repairwire::Views>(input_);
    request_ = RepairPipelineInput{};
    request_.structSize = 24;
    request_.abiVersion = 1;
    request_.meshes = &views_->mesh();
    request_.meshCount = 1;

    options_ = RepairPipelineOptions{};
    options_.structSize = 72;
    options_.rebuildMode = settings_.meshOnly ? 0 : 1;
    const bool uniform = uniformColor(input_, plainColor_);
    images_ = false;
    // Images count when a voxel rebuild is allowed and corner UVs exist to place them; one
    // material with pixels is then enough.
    if (options_.rebuildMode == 1 && !input_.cornerUvs.empty())
        for (const repairwire::Material& m : input_.materials)
            images_ = images_ || !m.pixels.empty();
    // Mode 1 is left for inputs with neither a plain colour nor images: a plain colour is put back
    // in writeOutput, and images go through transferOwnAppearance.
    options_.appearanceMode = (uniform || images_) ? 0 : 1;
    if (images_) {
        // Set before the first library call, so that a stage 6 from the library is not reported as
        // the run's end. Locked because progress reads it under this mutex.
        std::lock_guard<std::mutex> lock(run_.mutex);
        run_.imagesPending = true;
    }
    if (options_.rebuildMode == 1) {
        // Checked before the cast below. A spacing of 0 passes and leaves the option unset, which
        // stands for the default.
        require(settings_.voxelMm <= largestFloat);
        if (settings_.voxelMm > 0)
            for (float& v : options_.voxelSpacing)
                v = static_cast<float>(settings_.voxelMm);
    }
    // The mesh road asks for the same check flags as tryMeshPass, since the result of its one
    // library call has to pass leftNothingToRepair.
    options_.checkFlags = settings_.meshOnly ? 8 : 0;
    options_.gridStep = static_cast<float>(settings_.gridMm);
    // Has to come after the spacing and the grid step are filled in, since it reads both and may
    // raise the spacing.
    keepRebuildOnTheGrid();
    options_.progress = progress;
    options_.userData = &run_;

    line("REPAIR_OPTIONS voxel=%u voxel_mm=%.9g appearance=%u timeout_ms=%u\n", options_.rebuildMode,
         static_cast<double>(options_.voxelSpacing[0]), options_.appearanceMode, run_.budgetMs);
    if (options_.gridStep > 0)
        line("REPAIR_GRID grid_mm=%.9g\n", static_cast<double>(options_.gridStep));
}

// A rebuild's faces are about a voxel across, some far narrower: on voxels
// finer than a few steps of the float grid where the model lies, written
// back there, its corners coincide or fall on one line by the thousand. The
// rebuild (the library's and the component union) then takes voxels eight
// steps across; a coarser spacing, asked for or the default, stays.
void RepairRun::keepRebuildOnTheGrid()
{
    constexpr double kGridSteps = 8;
    if (options_.rebuildMode != 1 || !(options_.gridStep > 0))
        return;
    const double least = kGridSteps * options_.gridStep;
    const double voxel = options_.voxelSpacing[0] > 0 ? options_.voxelSpacing[0] : 0.001 * diagonal(input_);
    // With a grid step of 0.0625 the least spacing is 0.5: an asked 0.2 is raised to it and 0.8
    // stays. Unset, a diagonal of 300 means 0.3, which is raised as well.
    if (!(voxel < least))
        return;
    require(least <= largestFloat);
    for (float& v : options_.voxelSpacing)
        v = static_cast<float>(least);
}

// Step 4: sheets.
std::optional<int> RepairRun::rebuildSheets()
{
    repairwire::Mesh sheets;
    repairappearance::sheets::Stats stats;
    // 1 means rebuilt and 2 stopped; with another answer the input goes on to the mesh pass
    // unchanged.
    const int sheet = repairappearance::sheets::rebuild(input_, sheets, sheetCallback(run_), stats);
    if (sheet == 2)
        return run_.stopCode();
    if (sheet != 1)
        return std::nullopt;
    line("REPAIR_SHEETS components=%llu thickness_mm=%.9g original_triangles=%llu output_triangles=%llu "
         "retriangulated_faces=%llu\n",
         static_cast<unsigned long long>(stats.components), stats.thickness,
         static_cast<unsigned long long>(inputTriangles_), static_cast<unsigned long long>(sheets.indices.size() / 3),
         static_cast<unsigned long long>(stats.retriangulatedFaces));
    timeCheck();
    const repairwire::Views sheetViews(sheets);
    RepairPipelineInput sheetRequest = request_;
    sheetRequest.meshes = &sheetViews.mesh();
    // The copy keeps the progress callback but turns rebuilding off. The sheets are this call's
    // input, so their state is read from the before half of its report.
    RepairPipelineOptions inspectOptions = options_;
    inspectOptions.action = 1;
    inspectOptions.skipVertexMerge = 1;
    inspectOptions.rebuildMode = 0;
    inspectOptions.checkFlags = 8;
    inspectOptions.timeBudgetMs = run_.remainingMs();
    const int status = repair_pipeline_process(handle_.get(), &sheetRequest, &inspectOptions, &result_);
    if (status != 0)
        return budgetOrStatus(status);
    require(result_.partCount == 1 && result_.reports != nullptr);
    const RepairDiagnosis& d = result_.reports[0].before;
    // A failed check refuses the run with 6 instead of trying another road. The shells must match
    // the sheets' components as well: 3 components counted as 2 shells are refused even with no
    // defect.
    if ((d.checks & 0xBu) != 0xBu || d.shells != stats.components || d.boundaryEdges != 0 ||
        d.nonManifoldEdges != 0 || d.intersectingPairs != 0 || d.overlappingPairs != 0)
        return 6;
    // The before half describes the user's input rather than the rebuilt sheets, so that the
    // printed report compares the right pair.
    synthetic_.before.triangleCount = inputTriangles_;
    synthetic_.before.shells = stats.components;
    // d refers to the handle's own report; the copy outlives the handle's reset in takeOutput.
    synthetic_.after = d;
    own_ = std::move(sheets);
    sheetResult_ = true;
    return std::nullopt;
}

// The mesh pass first: where it leaves a finished solid (closed, manifold,
// wound outward, nothing crossing) the input keeps its own triangles and
// cavities, and neither the union nor the rebuild runs.
std::optional<int> RepairRun::tryMeshPass()
{
    // On the mesh road runLibrary makes this pass itself, and a sheet result needs none.
    if (own_ || options_.rebuildMode != 1)
        return std::nullopt;
    keepFreedMemory();
    timeCheck();
    RepairPipelineOptions meshOptions = options_;
    meshOptions.rebuildMode = 0;
    meshOptions.checkFlags = 8;
    meshOptions.timeBudgetMs = run_.remainingMs();
    const int status = repair_pipeline_process(handle_.get(), &request_, &meshOptions, &result_);
    // These codes end the run. Another failure, such as 8, counts as an unfinished pass, and the
    // input goes on to the union or the rebuild.
    if (status == 3 || status == 4 || status == 5)
        return budgetOrStatus(status);
    // A finished result stays in result_, from which takeOutput copies the part; the later repair
    // steps see the flag and leave the handle alone.
    meshPassResult_ = status == 0 && result_.partCount == 1 && result_.reports != nullptr &&
                      leftNothingToRepair(result_.reports[0].after).empty();
    line("REPAIR_MESH_PASS status=%d finished=%u\n", status, meshPassResult_ ? 1u : 0u);
    if (!meshPassResult_ && status == 0)
        if (const std::optional<int> stop = mendCrossings())
            return stop;
    // The pointers of an unfinished pass are dropped here, so that the rebuild starts with an
    // empty result.
    if (!meshPassResult_) {
        result_ = RepairPipelineResult{};
        result_.structSize = 552;
    }
    return std::nullopt;
}

// A closed shell left with a few local crossings of its own is mended on
// its surface rather than rebuilt whole on voxels; when the mending does not
// pass its check the road goes on to the rebuild as before, or, on the mesh
// road, refuses with what its pass left.
std::optional<int> RepairRun::mendCrossings()
{
    if (result_.partCount != 1 || result_.reports == nullptr || result_.parts == nullptr ||
        !fewLocalCrossings(result_.reports[0].after))
        return std::nullopt;
    // Report and part mesh are both copied first, because the mending works on the same handle and
    // its calls replace what result_ points to.
    const RepairPartReport pass = result_.reports[0];
    timeCheck();
    repairwire::Mesh passed;
    passed.copy(result_.parts[0]);
    repairwire::Mesh mended;
    RepairDiagnosis after{};
    RepairPipelineOptions meshOptions = options_;
    meshOptions.rebuildMode = 0;
    // Handed over as a function, so that the mending can ask for the time left at each of its
    // calls instead of using one stale figure.
    const std::function<std::uint32_t()> remaining = [this] { return run_.remainingMs(); };
    const int status = mendLocalCrossings(handle_.get(), passed, meshOptions, remaining, mended, after, &input_);
    // 0 means not mended and 1 mended; other values are statuses that end the run.
    if (status != 0 && status != 1)
        return budgetOrStatus(status);
    // The handle's result now belongs to the mending's last call.
    result_ = RepairPipelineResult{};
    result_.structSize = 552;
    if (status != 1) {
        // result_ is empty by now, so takeOutput would find no part to copy: the gate must refuse
        // this report first. The voxel road needs no report here, as the union or the rebuild
        // makes a new result.
        if (settings_.meshOnly)
            unmended_ = pass; // still crossing, so the gate refuses it
        return std::nullopt;
    }
    synthetic_.before.triangleCount = inputTriangles_;
    synthetic_.before.shells = 1;
    synthetic_.after = after;
    // With own_ set the union and the library call are passed over, and takeOutput prefers it to
    // result_.
    own_ = std::move(mended);
    meshPassResult_ = true;
    return std::nullopt;
}

// Step 5: component union.
std::optional<int> RepairRun::uniteComponents()
{
    if (own_ || meshPassResult_ || options_.rebuildMode != 1)
        return std::nullopt;
    timeCheck();
    // The same default as in keepRebuildOnTheGrid: an unset spacing and a diagonal of 250 give
    // 0.25.
    const double voxel = options_.voxelSpacing[0] > 0 ? options_.voxelSpacing[0] : 0.001 * diagonal(input_);
    repairwire::Mesh united;
    unionRan_ = true;
    const int status = componentUnion(input_, united, voxel, run_.remainingMs(), unionCallback(run_), unionReport_);
    // Printed before the status is looked at, so a union that stopped or declined after finding
    // components still shows its counts.
    if (unionReport_.components >= 1) {
        line("REPAIR_COMPONENT_UNION components=%llu locally_repaired=%llu voxel_mm=%.9g result=%u\n",
             static_cast<unsigned long long>(unionReport_.components),
             static_cast<unsigned long long>(unionReport_.locallyRepaired), voxel, static_cast<unsigned>(status));
        line("REPAIR_INDEPENDENT_COMPONENTS used=%u preserved=%llu rebuilt=%llu\n", unionReport_.used,
             static_cast<unsigned long long>(unionReport_.preserved),
             static_cast<unsigned long long>(unionReport_.rebuilt));
        line("REPAIR_COMPONENT_MESH adaptive_triangles=%llu adaptive_accepted=%u boundary=%llu non_manifold=%llu "
             "intersections=%llu overlaps=%llu\n",
             static_cast<unsigned long long>(unionReport_.adaptiveTriangles), unionReport_.adaptiveAccepted,
             static_cast<unsigned long long>(unionReport_.boundary),
             static_cast<unsigned long long>(unionReport_.nonManifold),
             static_cast<unsigned long long>(unionReport_.intersections),
             static_cast<unsigned long long>(unionReport_.overlaps));
        line("REPAIR_COMPONENT_CAPS surface_shells=%llu rejected_cap_triangles=%llu\n",
             static_cast<unsigned long long>(unionReport_.surfaceShells),
             static_cast<unsigned long long>(unionReport_.rejectedCapTriangles));
    }
    if (status == 2)
        return run_.stopCode();
    if (status == 1) {
        std::printf("REPAIR_PROJECTION_GUIDES cap_triangles=%llu surface_shells=%llu rejected_cap_triangles=%llu\n",
                    static_cast<unsigned long long>(unionReport_.guide.caps.indices.size() / 3),
                    static_cast<unsigned long long>(unionReport_.surfaceShells),
                    static_cast<unsigned long long>(unionReport_.rejectedCapTriangles));
        synthetic_.before.triangleCount = inputTriangles_;
        synthetic_.before.shells = unionReport_.components;
        // The checks field stays 0 in this report. The gate does not mind, because it tests checks
        // on the mesh road, where the union is skipped.
        synthetic_.after.triangleCount = united.indices.size() / 3;
        // Sends the result through cleanVoxelShells. The spacing set below serves that clean-up
        // and the search bound of the transfer.
        synthetic_.voxelRebuilt = 1;
        for (float& v : synthetic_.voxelSpacing)
            v = static_cast<float>(voxel);
        own_ = std::move(united);
        unionResult_ = true;
    }
    return std::nullopt;
}

// Steps 6 and 7: the library, retried once in normalised coordinates when
// its atlas correspondence fails.
std::optional<int> RepairRun::runLibrary()
{
    timeCheck();
    options_.timeBudgetMs = run_.remainingMs();
    // The mesh of a finished pass is still in result_, and another call on the handle would
    // replace it.
    if (own_ || meshPassResult_)
        return std::nullopt;
    int status = repair_pipeline_process(handle_.get(), &request_, &options_, &result_);
    // Status and wording must both match, so a changed message in the library would turn this
    // retry off.
    if (status == 8 && std::strstr(result_.message, "Invalid atlas triangle or corner correspondence")) {
        timeCheck();
        cancelCheck();
        // Changes input_ for the rest of the run. Clean-up and transfer then compare input and
        // output in the same scaled coordinates, and writeOutput takes the scaling off the output.
        normalization_.apply(input_);
        for (float& v : options_.voxelSpacing) {
            // An unset spacing of 0 stays 0 and so keeps standing for the default.
            if (!(v > 0))
                continue;
            const double scaled = static_cast<double>(v) * normalization_.scale;
            // The last condition catches a cast that underflows to 0, which would silently select
            // the default spacing. With a scale of 16 a spacing of 0.25 becomes 4.
            require(std::isfinite(scaled) && scaled <= largestFloat && static_cast<float>(scaled) > 0);
            v = static_cast<float>(scaled);
        }
        // The grid step is a length like the spacing; left unscaled, it would no longer fit the
        // rescaled input.
        options_.gridStep = static_cast<float>(options_.gridStep * normalization_.scale);
        timeCheck();
        cancelCheck();
        options_.timeBudgetMs = run_.remainingMs();
        line("REPAIR_RETRY reason=atlas_correspondence scale=%.17g voxel_mm=%.9g remaining_ms=%u\n",
             normalization_.scale, static_cast<double>(options_.voxelSpacing[0]), options_.timeBudgetMs);
        result_ = RepairPipelineResult{};
        result_.structSize = 552;
        status = repair_pipeline_process(handle_.get(), &request_, &options_, &result_);
    }
    if (status != 0) {
        std::fprintf(stderr, "Velmora (%d): %s\n", status, result_.message);
        std::fflush(stderr);
        return budgetOrStatus(status);
    }
    // On the mesh road this call was the mesh pass itself.
    if (settings_.meshOnly)
        return mendCrossings();
    return std::nullopt;
}

// Steps 8 to 10: report and gate.
std::optional<int> RepairRun::reportAndGate(RepairPartReport& report)
{
    timeCheck();
    cancelCheck();
    // Guards the reads of parts[0] and reports[0] here and in takeOutput. In the other two cases
    // result_ may already be cleared.
    if (!own_ && !unmended_)
        require(result_.partCount == 1 && result_.parts != nullptr && result_.reports != nullptr);
    // An own result comes first, then the pass report kept from a failed mending, then the
    // library's.
    report = own_ ? synthetic_ : unmended_ ? *unmended_ : result_.reports[0];
    // After a retry the spacing is in scaled units. Dividing by the scale prints it in the input's
    // units: 4 at scale 16 prints as 0.25.
    line("REPAIR_REPORT elapsed_ms=%.3f voxel_rebuilt=%u voxel_mm=%.9g before_triangles=%llu after_triangles=%llu "
         "boundary_edges=%llu checks=%u\n",
         own_ || unmended_ ? static_cast<double>(run_.elapsedMs()) : result_.elapsedMs, report.voxelRebuilt,
         static_cast<double>(report.voxelSpacing[0]) / normalization_.scale,
         static_cast<unsigned long long>(report.before.triangleCount),
         static_cast<unsigned long long>(report.after.triangleCount),
         static_cast<unsigned long long>(report.after.boundaryEdges), report.after.checks);
    // Only the mesh road is refused here, since it has no rebuild to fall back on. Sheets are left
    // out because their own check came earlier.
    if (settings_.meshOnly && !sheetResult_) {
        const std::string left = leftNothingToRepair(report.after);
        if (!left.empty()) {
            std::fprintf(stderr, "Mesh repair left topology/intersection defects.\nLeft: %s.\n", left.c_str());
            std::fflush(stderr);
            return 6;
        }
    }
    return std::nullopt;
}

// Step 11: the output mesh.
repairwire::Mesh RepairRun::takeOutput()
{
    // Ends the library's part in the run: afterwards result_ and request_ point to freed data, and
    // the later steps may use just the copied report and the returned mesh.
    repairwire::Mesh output;
    if (own_)
        output = std::move(*own_);
    else
        output.copy(result_.parts[0]);
    handle_.reset(); // the library's outputs are copied; free them before the passes
    views_.reset();
    // Kept, the rebuild's memory would sit under the shell passes' own.
    if (keepingFreed_)
        ::malloc_trim(0);
    return output;
}

// Step 12: voxel shell clean-up.
std::optional<int> RepairRun::cleanVoxelShells(const RepairPartReport& report, repairwire::Mesh& output)
{
    // Results of the sheet and mesh passes did not come from voxels and keep their shells as they
    // are.
    if (report.voxelRebuilt != 1)
        return std::nullopt;
    const std::int64_t start = run_.elapsedMs();
    repairappearance::ShellStats shells;
    // A false return means stopped. A split is looked for after a true return, through splitFound,
    // and ends in a refusal instead of a stop code.
    if (!repairappearance::postprocessVoxelShells(input_, output, report.voxelSpacing, report.before.shells,
                                                  shellCallback(run_), shells, true))
        return run_.stopCode();
    const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    if (shells.splitFound) {
        line("REPAIR_SHELLS_SPLIT elapsed_ms=%lld components_before=%llu components_after=%llu early=1\n",
             static_cast<long long>(run_.elapsedMs() - start), u(shells.componentsBefore), u(shells.componentsAfter));
        return refuseSplit(shells.componentsAfter);
    }
    line("REPAIR_SHELLS elapsed_ms=%lld components_before=%llu components_after=%llu removed_triangles=%llu "
         "flipped_triangles=%llu protected_source_parts=%llu retained_cavities=%llu ambiguous_shells=%llu\n",
         static_cast<long long>(run_.elapsedMs() - start), u(shells.componentsBefore), u(shells.componentsAfter),
         u(shells.removedTriangles), u(shells.flippedTriangles), u(shells.protectedSourceParts),
         u(shells.retainedCavities), u(shells.ambiguousShells));
    const repairappearance::TopologyStats& t = shells.topology;
    line("REPAIR_TOPOLOGY tolerance_mm=%.17g exact_welds=%llu short_edges=%llu collapsed_edges=%llu "
         "removed_degenerate_faces=%llu removed_duplicate_faces=%llu rejected_edges=%llu committed=%u "
         "rolled_back=%u candidate_limit=%u max_displacement_mm=%.17g boundary_after=%llu non_manifold_after=%llu "
         "inconsistent_after=%llu degenerate_after=%llu\n",
         t.toleranceMm, u(t.exactWelds), u(t.shortEdges), u(t.collapsedEdges), u(t.removedDegenerateFaces),
         u(t.removedDuplicateFaces), u(t.rejectedEdges), t.committed ? 1u : 0u, t.rolledBack ? 1u : 0u,
         t.candidateLimit ? 1u : 0u, t.maxDisplacementMm, u(t.boundaryAfter), u(t.nonManifoldAfter),
         u(t.inconsistentAfter), u(t.degenerateAfter));
    if (shells.removedTriangles > 0)
        line("REPAIR_FRAGMENTS removed_triangles=%llu kept_triangles=%llu\n", u(shells.removedTriangles),
             u(output.indices.size() / 3));
    // Tests the final count too, for a clean-up that ran to its end. One source shell with two
    // left is refused; three with five left goes on.
    if (repairappearance::splitsOnePiece(report.before.shells, shells.componentsAfter))
        return refuseSplit(shells.componentsAfter);
    return std::nullopt;
}

int RepairRun::refuseSplit(std::uint64_t shells)
{
    std::fprintf(stderr, "Voxel rebuild split the model into %llu shells.\n", static_cast<unsigned long long>(shells));
    std::fflush(stderr);
    // The code that the sheet check and the mesh gate also use: a result was made, but it is not
    // written.
    return 6;
}

// Step 13: the worker's own appearance transfer.
std::optional<int> RepairRun::transferOwnAppearance(const RepairPartReport& report, repairwire::Mesh& output)
{
    // Sheets skip the transfer. Otherwise it runs for a union result or for images, and that
    // includes an image model which the mesh pass finished.
    if (sheetResult_ || !(unionResult_ || images_))
        return std::nullopt;
    const std::int64_t start = run_.elapsedMs();
    repairappearance::TransferStats stats;
    // The rebuild's own voxel edge bounds the search; without one the
    // search is unbounded rather than empty.
    const double voxel = report.voxelSpacing[0] > 0 ? report.voxelSpacing[0] : options_.voxelSpacing[0];
    // The search reaches two voxels: a spacing of 0.5 gives a bound of 1.
    const double bound = voxel > 0 ? 2 * voxel : std::numeric_limits<double>::infinity();
    const bool done = repairappearance::transfer(input_, output, appearanceCallback(run_), &stats, bound, false,
                                                 unionRan_ ? &unionReport_.guide : nullptr);
    // Moved after the transfer has had input_ whole; from here on input_ has no materials, and the
    // count printed below is read from the output.
    output.materials = std::move(input_.materials);
    const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf("REPAIR_TEXTURE_STATS prepare_ms=%.3f bvh_ms=%.3f query_ms=%.3f corner_ms=%.3f source_vertices=%llu "
                "unique_positions=%llu charts=%llu seam_faces=%llu bounded_fallbacks=%llu normal_mismatches=%llu "
                "local_seam_faces=%llu patch_limit_hits=%llu max_distance_mm=%.9g directional_faces=%llu "
                "normal_corrections=%llu planar_fallbacks=%llu guided_faces=%llu\n",
                stats.prepareMs, stats.bvhMs, stats.queryMs, stats.cornerMs, u(input_.positions.size() / 3),
                u(stats.uniquePositions), u(stats.charts), u(stats.seamFaces), u(stats.boundedFallbacks),
                u(stats.normalMismatches), u(stats.localSeamFaces), u(stats.patchLimitHits), stats.maxDistanceMm,
                u(stats.directionalFaces), u(stats.normalCorrections), u(stats.planarFallbacks),
                u(stats.guidedFaces));
    line("REPAIR_TEXTURE_OWNERSHIP component_corrections=%llu backside_faces=%llu low_confidence_faces=%llu\n",
         u(stats.componentCorrections), u(stats.backsideFaces), u(stats.lowConfidenceFaces));
    // Tested after the statistics are printed, so a stopped transfer still leaves its figures in
    // the log.
    if (!done)
        return run_.stopCode();
    output.validate();
    line("REPAIR_TEXTURE_TRANSFER elapsed_ms=%lld faces=%llu source_materials=%llu original_images=%u\n",
         static_cast<long long>(run_.elapsedMs() - start), u(output.indices.size() / 3), u(output.materials.size()),
         images_ ? 1u : 0u);
    {
        // With the flag cleared, progress lets the stage 6 below through unchanged. The block
        // releases the lock first, because progress takes the same mutex.
        std::lock_guard<std::mutex> lock(run_.mutex);
        run_.imagesPending = false;
    }
    if (progress(6, 1.0f, "Completed", &run_) != 0)
        return run_.stopCode();
    return std::nullopt;
}

// Steps 14 to 16: back to the input's coordinates and colour, written
// atomically.
int RepairRun::writeOutput(repairwire::Mesh& output)
{
    normalization_.restore(output);
    if (!plainColor_.empty())
        output.uniformColor = plainColor_;

    const std::int64_t writeStart = run_.elapsedMs();
    // Continues the phase numbers 11 to 13 of the appearance callback.
    line("REPAIR_PHASE %u %lld\n", 14u, static_cast<long long>(writeStart));
    std::int64_t bytes = 0;
    tessaro::ParentProcessWatch::commitWithinBudget([&] {
        // Either check leaves writeMesh by exception, past the line that marks the commit as done;
        // guardedRun then returns 4 or 5.
        bytes = repairwire::writeMesh(settings_.output, output, [this] {
            timeCheck();
            cancelCheck();
        });
    });
    const std::int64_t end = run_.elapsedMs();
    line("REPAIR_OUTPUT elapsed_ms=%lld bytes=%lld total_ms=%lld\n", static_cast<long long>(end - writeStart),
         static_cast<long long>(bytes), static_cast<long long>(end));
    return 0;
}

// Returns nothing for wrong usage and for help alike; helpShown tells the two apart for the exit
// code.
std::optional<Settings> parse(QCoreApplication& app, std::uint64_t& memoryBudget, long long& parent, bool& helpShown)
{
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument("input", "Private input mesh buffer.");
    parser.addPositionalArgument("output", "Private output mesh buffer.");
    const QCommandLineOption voxel("voxel-mm", "Explicit voxel spacing in mm.", "mm", "0");
    const QCommandLineOption timeout("timeout-ms", "Complete call time budget.", "ms", "1800000");
    const QCommandLineOption cancel("cancel-file", "Private cancellation marker.", "path");
    const QCommandLineOption meshOnly("mesh-only", "Disable voxel reconstruction.");
    const QCommandLineOption memory("memory-budget-bytes", "Helper resident memory budget.", "bytes", "0");
    const QCommandLineOption parentPid("parent-pid", "Expected parent process.", "pid");
    const QCommandLineOption inspect("inspect", "Inspect original input defects without repair.");
    const QCommandLineOption grid("grid-mm", "Float step where the model is stored, when sent re-centred.", "mm", "0");
    parser.addOptions({voxel, timeout, cancel, meshOnly, memory, parentPid, inspect, grid});
    // parse hands errors back to the caller, where process would end the program by itself.
    const bool parsed = parser.parse(app.arguments());
    // Tested before the positional arguments are counted, so that help works without them.
    if (parsed && parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        helpShown = true;
        return std::nullopt;
    }
    if (!parsed || parser.positionalArguments().size() != 2)
        return std::nullopt;
    bool ok = false;
    memoryBudget = parser.value(memory).toULongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    if (parser.isSet(parentPid)) {
        parent = parser.value(parentPid).toLongLong(&ok, 10);
        // A given pid of 0 or 1 is refused: kill takes 0 as the caller's whole process group, and
        // 1 is init.
        if (!ok || parent < 2)
            return std::nullopt;
    } else {
        parent = static_cast<long long>(getppid());
    }
    Settings settings;
    settings.input = parser.positionalArguments().at(0);
    settings.output = parser.positionalArguments().at(1);
    settings.cancelFile = parser.value(cancel);
    settings.meshOnly = parser.isSet(meshOnly);
    settings.inspect = parser.isSet(inspect);
    // Checked after the watch has started.
    settings.voxelMm = parser.value(voxel).toDouble(&ok);
    // -1 marks unreadable text, NaN, infinity or a negative number. 0 remains valid and stands for
    // the default.
    if (!ok || !std::isfinite(settings.voxelMm) || settings.voxelMm < 0)
        settings.voxelMm = -1;
    // Unreadable text becomes 0, so it ends the same way as an explicit timeout of 0.
    settings.timeoutMs = parser.value(timeout).toUInt(&ok, 10);
    if (!ok)
        settings.timeoutMs = 0;
    settings.gridMm = parser.value(grid).toDouble(&ok);
    // Unlike spacing and timeout, a bad grid step is refused at once. The upper limit is there
    // because prepareRequest casts it to float.
    if (!ok || !std::isfinite(settings.gridMm) || settings.gridMm < 0 || settings.gridMm > largestFloat)
        return std::nullopt;
    return settings;
}

// A thread that could not start, here or in the thread pool: out of memory.
int outOfThreads(const std::exception& e)
{
    std::fprintf(stderr, "Repair process ran out of memory or threads: %s\n", e.what());
    std::fflush(stderr);
    return 3;
}

// Maps the ways out of the run to exit codes: 3 for memory or threads, 9 for other errors, and a
// step's own code through Exit. The handlers go from special to general, as the first match is
// taken.
int guardedRun(const Settings& settings)
{
    Progress run(settings.timeoutMs, settings.cancelFile);
    try {
        // Asked before the input is read, so that a run cancelled early does not pay for loading
        // the mesh.
        if (run.cancelFileExists())
            return 5;
        repairwire::Mesh input;
        repairwire::readMesh(settings.input, input);
        // Inspection shares the reading and the progress callback with the repair but returns
        // before any repair step.
        if (settings.inspect)
            return repairinspection::run(input, settings.output, settings.timeoutMs, progress, &run);
        RepairRun repair(settings, run, input);
        return repair.execute();
    } catch (const Exit& exit) {
        return exit.code;
    } catch (const tessaro::ThreadStartFailure& e) {
        return outOfThreads(e);
    } catch (const std::bad_alloc&) {
        std::fputs("Repair process allocation exceeded available memory or its memory budget.\n", stderr);
        std::fflush(stderr);
        return 3;
    } catch (const std::exception& e) {
        // Some resource failures arrive as other exception types. The test has to stand inside the
        // handler, where the exception is still the current one.
        if (tessaro::outOfResources(std::current_exception()))
            return outOfThreads(e);
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        return 9;
    } catch (...) {
        std::fputs("Repair process failed.\n", stderr);
        std::fflush(stderr);
        return 9;
    }
}

} // namespace

bool uniformColor(const repairwire::Mesh& mesh, std::vector<float>& color)
{
    color.clear();
    // Corner colours, UVs or a second material may vary over the surface, so each of them alone
    // rules out a plain colour.
    if (!mesh.cornerColors.empty() || !mesh.cornerUvs.empty() || mesh.materials.size() > 1)
        return false;
    if (mesh.materials.empty()) {
        if (mesh.uniformColor.empty())
            return false;
        color = mesh.uniformColor;
    } else {
        const repairwire::Material& m = mesh.materials[0];
        if (!m.pixels.empty() || m.color.empty())
            return false;
        // A face without a material would not carry this colour, so a single one is enough to
        // refuse.
        for (std::uint32_t f : mesh.faceMaterials)
            if (f == repairwire::noMaterial)
                return false;
        color = m.color;
    }
    if (color.size() != 4)
        return false;
    // The negated form refuses NaN as well, since it fails both comparisons.
    for (float c : color)
        if (!(c >= 0 && c <= 1))
            return false;
    return true;
}

namespace {

// Bounds of the positions in f64; a non-finite coordinate is a wire error.
void bounds(const repairwire::Mesh& mesh, double low[3], double high[3])
{
    for (int a = 0; a < 3; ++a) {
        // Inverted start values let the first coordinate set both bounds. A mesh without positions
        // leaves the infinities in place.
        low[a] = std::numeric_limits<double>::infinity();
        high[a] = -std::numeric_limits<double>::infinity();
    }
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const double c = mesh.positions[i];
        require(std::isfinite(c));
        // Positions are stored x, y, z in turn, so index 7 belongs to axis 1.
        low[i % 3] = std::min(low[i % 3], c);
        high[i % 3] = std::max(high[i % 3], c);
    }
}

} // namespace

double diagonal(const repairwire::Mesh& mesh)
{
    double low[3], high[3];
    bounds(mesh, low, high);
    // Without this an empty mesh would have an infinite diagonal, from the untouched start values.
    if (mesh.positions.empty())
        return 0;
    // Extents of 3, 4 and 12 give a diagonal of 13, and so a default voxel of 0.013.
    const double dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CoordinateNormalization::apply(repairwire::Mesh& mesh)
{
    double low[3], high[3];
    bounds(mesh, low, high);
    const double d = diagonal(mesh);
    // Refuses an empty mesh or one with all points in one place, whose diagonal of 0 allows no
    // scale.
    require(d > 0 && std::isfinite(d));
    // Rounds up to a power of two, which brings the diagonal to between 1024 and 2048 and scales
    // floats without rounding of its own. A diagonal of 100 gives 10.24, log2 of about 3.36,
    // ceiling 4, so a scale of 16 and a diagonal of 1600.
    const double s = std::exp2(std::ceil(std::log2(1024.0 / d)));
    require(s > 0 && std::isfinite(s));
    scale = s;
    for (int a = 0; a < 3; ++a)
        centre[a] = (low[a] + high[a]) / 2;
    // With x from 0 to 100 the centre is 50, and at scale 16 the coordinate 100 becomes 800.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] = static_cast<float>((mesh.positions[i] - centre[i % 3]) * scale);
}

void CoordinateNormalization::restore(repairwire::Mesh& mesh) const
{
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // The inverse of apply, in reverse order: 800 at scale 16 and centre 50 gives 50 + 50 =
        // 100.
        const double c = static_cast<double>(mesh.positions[i]) / scale + centre[i % 3];
        require(std::isfinite(c) && std::abs(c) <= largestFloat);
        mesh.positions[i] = static_cast<float>(c);
    }
}

int runWorker(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::uint64_t memoryBudget = 0;
    long long parent = 0;
    bool helpShown = false;
    const std::optional<Settings> settings = parse(app, memoryBudget, parent, helpShown);
    // Wrong usage ends with 1 before any thread is started, shown help with 0.
    if (!settings)
        return helpShown ? 0 : 1;
    // A thread of the pool that cannot start its neighbour throws where
    // nothing can catch it: that too ends the run as out of memory.
    tessaro::endOnResourcesGone(3);
    // Stays 1 when the spacing or the timeout was marked as bad and no run takes place.
    int code = 1;
    try {
        // Lives as long as the try block, so the watch thread is joined before the code is handled
        // below.
        tessaro::ParentProcessWatch watch(parent, memoryBudget);
        if (settings->voxelMm >= 0 && settings->timeoutMs != 0)
            code = guardedRun(*settings);
    } catch (const tessaro::ThreadStartFailure& e) {
        code = outOfThreads(e);
    }
    // Out of memory or threads, a start of the pool's among them that the
    // repair library reports only as no memory.
    if (code == 3)
        tessaro::endOutOfResources(code);
    return code;
}

} // namespace tolvik
