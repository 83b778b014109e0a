// The worker-based check of one model and the automatic repair with its
// candidate check, retries and review.

#include "ModelManagerImpl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <new>
#include <thread>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "ModelManagerErrors.h"
#include "RepairBudget.h"
#include "RepairPipelineAdapter.h"
#include "VelmoraInspection.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

// Inspects a copy of the mesh and stores the outcome only when the inspection succeeded and the
// mesh is still the same. On false nothing is stored, so results of an earlier check stay in place
// and must not be taken for new ones.
bool ModelManagerImpl::checkVdbModel(const ModelPtr& model, const RepairOptions& options, bool detailed)
{
    // Declared before the try block, so it is destroyed last, after the vertex and index copies
    // are gone.
    repairmemory::Cleanup cleanup;
    auto meshModel = PublicFunc::modelToMeshModel(model);
    if (!meshModel)
        return false;
    try {
        const auto mesh = meshModel->getModelMesh();
        if (!mesh)
            return false;
        // Read before the copies are made: an edit that falls between the two then shows up as a
        // changed revision below. Read afterwards, it would pass unnoticed.
        const std::uint64_t version = mesh->defectRevision();
        // Own copies, so the inspection works on arrays that no edit of the mesh can change under
        // it.
        const std::vector<bramesh::Vector3> vertices = mesh->vertices();
        const std::vector<std::uint32_t> indices = mesh->allFacets();
        VdbDiagnoseResult result;
        std::shared_ptr<const MeshDefectData> defects;
        if (!inspectWithVelmora(vertices, indices, version, result, defects, options, detailed))
            return false;
        // An edit during the inspection makes its outcome stale.
        if (meshModel->getModelMesh() != mesh || mesh->defectRevision() != version)
            return false;
        // The defect details go to the mesh and the counts to the model; both wait for the stale
        // test, so they describe the same geometry.
        mesh->setDefectData(defects);
        meshModel->setVdbCheckResult(result);
        return true;
    } catch (const std::bad_alloc&) {
        // A detailed check lets the memory failure through to the guard around repairModelAuto();
        // a plain check turns it into false.
        if (detailed)
            throw;
        qWarning() << "Mesh inspection failed: insufficient memory";
        return false;
    } catch (const std::exception& e) {
        qWarning("Mesh inspection failed: %s", e.what());
        return false;
    }
}

// Blocks until the check has ended while reporting invented percentages. The result is 0 whatever
// the check found, so the outcome has to be read from the model.
int ModelManagerImpl::checkVdbModelWithProgress(ModelPtr model, brarepair::RepairCB cb, void* user)
{
    // Cleared before the check starts: cleared later, it could wipe out the signal of a check that
    // ended quickly, and the loop below would wait forever.
    vdbCheckDone = false;
    virtualProgress = 10;
    // A blocking queued call to the thread it is made from would deadlock, so only other threads
    // take this road.
    if (QThread::currentThread() != thread()) {
        qDebug() << "[checkModelErr] switch to thread";
        int ignored = 0;
        // This blocks just until checkVdbModelThread() has started the work, not until the check
        // is over; the end is signalled through vdbCheckDone.
        QMetaObject::invokeMethod(this, "checkVdbModelThread", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(int, ignored), Q_ARG(ModelPtr, model));
    } else {
        // On the manager's own thread no event loop would report the end:
        // check in place.
        checkVdbModel(model, RepairOptions(), false);
        // With the flag set the loop below is skipped, so on this road cb gets no report at all.
        vdbCheckDone = true;
    }
    while (!vdbCheckDone) {
        // A slow check reports 10 at once, 20 after about three seconds and 90 after about 24;
        // from 100 on the loop only waits.
        const int percent = virtualProgress;
        if (cb && percent < 91) {
            std::printf("[VirtualProgress] progress: %d%%\n", percent);
            std::fflush(stdout);
            cb(percent, user);
        }
        virtualProgress += 10;
        // Three seconds between substitute reports, returning soon after the end.
        for (int i = 0; i < 60 && !vdbCheckDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Must run on the manager's thread: the watcher is created here with the manager as parent, and
// its signals need that thread's event loop. The 0 means started, not finished.
int ModelManagerImpl::checkVdbModelThread(ModelPtr model)
{
    // The pointer is captured by value, so the model stays alive while the pool thread works on
    // it.
    auto future = QtConcurrent::run(QThreadPool::globalInstance(), [this, model] {
        qDebug() << "[DLL] in thread:" << QThread::currentThread();
        return checkVdbModel(model, RepairOptions(), false);
    });
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, &ModelManagerImpl::onTaskFinished);
    connect(watcher, &QFutureWatcher<bool>::canceled, this, &ModelManagerImpl::onTaskFinished);
    // Set after the connections, so that a check that is already over still reaches
    // onTaskFinished().
    watcher->setFuture(future);
    return 0;
}

// Ends the wait in checkVdbModelWithProgress(). Called without a watcher as sender, it still sets
// the flag.
void ModelManagerImpl::onTaskFinished()
{
    qDebug() << "[onDllFinished] thread:" << QThread::currentThread();
    if (auto* watcher = dynamic_cast<QFutureWatcher<bool>*>(sender())) {
        // A cancelled future may hold no result, so result() is asked only after a regular finish.
        if (watcher->isFinished() && !watcher->isCanceled())
            qDebug() << "[VirtualProgress] finish, result:" << (watcher->result() ? "true" : "false");
        // One watcher per check; released once it has reported.
        watcher->deleteLater();
    }
    vdbCheckDone = true;
}

namespace {

// A model whose stored check found nothing but holes, every boundary edge on
// one of them, is first mended at the surface and rebuilt on voxels only if
// that fails.
bool isHolesOnly(const VdbDiagnoseResult& stored, const std::shared_ptr<const MeshDefectData>& defects,
                 const std::shared_ptr<RenderMesh>& original, const RepairOptions& options)
{
    // The stored face count has to match the mesh, so a diagnosis of a mesh of another size does
    // not steer the plan. Without voxel reconstruction there would be no different second attempt,
    // hence false.
    if (!(options.voxelReconstruction && stored.checked && stored.hasLocations && defects &&
          (defects->kindMask & 2) != 0 && original &&
          static_cast<std::uint64_t>(stored.faces) == original->facetCount() && stored.holes > 0 &&
          stored.reversedFaces == 0 && stored.overlaps == 0 && stored.intersections == 0))
        return false;
    // Two entries make one edge. Holes with 8 and 6 entries give 4 + 3 = 7 edges: with 7 bad edges
    // the answer is true, with 9 it is false, as two lie on no hole.
    std::uint64_t boundaryEdges = 0;
    for (const auto& h : defects->holes)
        boundaryEdges += h.edgeSegments.size() / 2;
    return boundaryEdges == static_cast<std::uint64_t>(stored.badEdges);
}

// The share of the progress bar one attempt reports into.
std::pair<int, int> attemptProgressRange(int attempt, bool holesOnly, double voxelOverride)
{
    // The override is tested last, so a finer rebuild reports into 85 to 98 even for a holes-only
    // model. 99 and 100 are left to the end of repairModelAuto().
    int begin = 0, end = 95;
    if (holesOnly)
        std::tie(begin, end) = attempt == 0 ? std::pair(0, 35) : std::pair(35, 85);
    if (voxelOverride > 0.0)
        std::tie(begin, end) = std::pair(85, 98);
    return {begin, end};
}

// Works on a copy, so what is switched off for one attempt is back for the next. An override of
// 0.0 means none, and the caller's voxel size stays.
RepairOptions attemptOptions(const RepairOptions& options, std::uint32_t attemptMs, int attempt, bool holesOnly,
                             double voxelOverride)
{
    RepairOptions attemptOptions = options;
    attemptOptions.timeoutMs = attemptMs;
    if (attempt == 0 && holesOnly)
        attemptOptions.voxelReconstruction = false;
    if (voxelOverride > 0.0)
        attemptOptions.voxelMm = voxelOverride;
    return attemptOptions;
}

// Runs one repair in the worker, its progress mapped into [begin, end].
int repairInRange(ModelPtr& model, std::shared_ptr<RenderMesh>& repaired, brarepair::RepairCB cb, void* user,
                  std::pair<int, int> progressRange, const RepairOptions& attemptOptions)
{
    // Lives on this stack frame and is passed on by address, so the callback must not be called
    // after repairWithVelmora() has returned.
    struct Range
    {
        brarepair::RepairCB cb;
        void* user;
        int begin, end;
    } range{cb, user, progressRange.first, progressRange.second};
    // Captures nothing, since its context travels through the void pointer. In a range of 35 to
    // 85, 40 percent gives 35 + 40 * 50 / 100 = 55; dividing first would give 0 for all values
    // below 100.
    const auto forward = [](int percent, void* r) {
        auto* range = static_cast<Range*>(r);
        if (range->cb)
            range->cb(range->begin + percent * (range->end - range->begin) / 100, range->user);
    };
    return repairWithVelmora(model, repaired, forward, &range, attemptOptions);
}

// The view's first draw of an accepted candidate would otherwise lay out its
// millions of corners on the GUI thread; that work runs beside the worker's
// inspection of the candidate. The caller's future joins on every way out.
std::future<void> prepareCornersAside(const std::shared_ptr<RenderMesh>& repaired)
{
    // The async policy forces a thread of its own; the default one may put the work off. The
    // captured pointer keeps the mesh alive until it is done.
    return std::async(std::launch::async, [mesh = repaired] {
        try {
            mesh->prepareCorners();
        } catch (const std::bad_alloc&) {
            // The first draw lays them out itself.
        }
    });
}

void logCandidateDiagnosis(bool checkedOk, const VdbDiagnoseResult& diagnosis, qint64 elapsedMs)
{
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    qInfo().noquote() << "REPAIR_CANDIDATE_DIAGNOSIS checked" << flag(checkedOk) << "orientation_complete"
                      << flag(diagnosis.orientationComplete) << "reversed_faces" << diagnosis.reversedFaces << "holes"
                      << diagnosis.holes << "bad_edges" << diagnosis.badEdges << "intersections"
                      << diagnosis.intersections << "overlaps" << diagnosis.overlaps << "shells" << diagnosis.shells
                      << "faces" << diagnosis.faces << "elapsed_ms" << elapsedMs;
}

// Shell and face counts are logged but do not decide. A failed inspection is never clean, even
// with all counts at zero.
bool isCleanCandidate(bool checkedOk, const VdbDiagnoseResult& diagnosis)
{
    return checkedOk && diagnosis.checked && diagnosis.orientationComplete && diagnosis.reversedFaces == 0 &&
           diagnosis.badEdges == 0 && diagnosis.holes == 0 && diagnosis.overlaps == 0 && diagnosis.intersections == 0;
}

// A closed candidate whose only fault is a few degenerate faces came from
// rounding at the voxel size: one finer rebuild may clear it.
bool precisionRetryFits(bool checkedOk, const VdbDiagnoseResult& diagnosis,
                        const std::shared_ptr<const MeshDefectData>& repairedDefects, const RenderMesh& repaired,
                        double voxelOverride, bool precisionAllowed, bool attemptsLeft)
{
    // Asked only after isCleanCandidate() said no. As the other counts must be zero here, the
    // rejection came from reversed faces or an incomplete orientation. The limit is one degenerate
    // face in a thousand but at least one: 1 for 500 faces, 250 for 250000.
    return checkedOk && diagnosis.checked && repairedDefects && repairedDefects->shellsAnalyzed &&
           repairedDefects->degenerateFaces > 0 &&
           repairedDefects->degenerateFaces <= std::max<std::uint64_t>(1, repaired.facetCount() / 1000) &&
           repairedDefects->boundaryEdges == 0 && diagnosis.holes == 0 && diagnosis.badEdges == 0 &&
           diagnosis.intersections == 0 && diagnosis.overlaps == 0 && voxelOverride == 0.0 && precisionAllowed &&
           attemptsLeft;
}

// The finer voxel size: 0.15 % of the diagonal of the original's bounds in
// the worker's frame.
double precisionVoxelMm(const ModelPtr& model, const RenderMesh& original)
{
    const float* t = nullptr;
    // Kept in a named local because t points into it and the frame is built from t.
    const bramesh::Matrix4 transform = model->realTransformedMatrix();
    t = &transform.m[0][0];
    const auto& vertices = original.vertices();
    const RepairCoordinateFrame frame(t, vertices.size(), [&](std::uint64_t i) {
        const auto& v = vertices[i];
        return std::array<float, 3>{v.x, v.y, v.z};
    });
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // The first vertex sets both bounds; starting from zero would stretch the box to the origin.
    // Without vertices the diagonal is 0.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const double p[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
        const auto q = frame.input(p);
        for (int a = 0; a < 3; ++a) {
            lo[a] = i == 0 ? q[a] : std::min(lo[a], double(q[a]));
            hi[a] = i == 0 ? q[a] : std::max(hi[a], double(q[a]));
        }
    }
    const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
    // A box of 30 by 40 by 120 has a diagonal of 130 and gives 0.195.
    return 0.0015 * diagonal;
}

// 0 when the finer size is no usable number.
double finerVoxelMm(const ModelPtr& model, const RenderMesh& original)
{
    const double value = precisionVoxelMm(model, original);
    // A mesh without extent ends here, and repairModelAuto() then reports the failure instead of
    // retrying.
    if (!(std::isfinite(value) && value > 0.0))
        return 0.0;
    qInfo().noquote() << "REPAIR_PRECISION_RETRY reason numerical_topology voxel_mm" << value;
    return value;
}

// The counts are copied even when the check failed, so they mean something only if checked is
// true. Without defect data the edge and shell fields keep their defaults.
RepairValidationFailure validationFailure(bool checkedOk, const VdbDiagnoseResult& diagnosis,
                                          const std::shared_ptr<const MeshDefectData>& repairedDefects)
{
    RepairValidationFailure failure;
    failure.checked = checkedOk && diagnosis.checked;
    failure.orientationComplete = diagnosis.orientationComplete;
    failure.reversedFaces = diagnosis.reversedFaces;
    failure.holes = diagnosis.holes;
    failure.badEdges = diagnosis.badEdges;
    failure.intersections = diagnosis.intersections;
    failure.overlaps = diagnosis.overlaps;
    if (repairedDefects) {
        failure.degenerateFaces = repairedDefects->degenerateFaces;
        failure.boundaryEdges = repairedDefects->boundaryEdges;
        failure.nonManifoldEdges = repairedDefects->nonManifoldEdges;
        failure.inconsistentEdges = repairedDefects->inconsistentEdges;
        failure.openShells = repairedDefects->openShells;
        failure.inconsistentShells = repairedDefects->inconsistentShells;
        failure.unreliableShells = repairedDefects->unreliableShells;
    }
    return failure;
}

// Inspects the candidate in the worker with what is left of the budget.
// Returns 0 when it was inspected, else the code to stop with.
int inspectCandidate(ModelManagerImpl& manager, const std::shared_ptr<MeshModel>& candidate,
                     const RepairOptions& options, const QElapsedTimer& clock, bool& checkedOk,
                     VdbDiagnoseResult& diagnosis)
{
    const auto elapsed = [&] { return static_cast<long long>(clock.elapsed()); };
    const std::uint32_t checkMs = remainingMs(options.timeoutMs, clock);
    if (checkMs == 0)
        return 1002;
    RepairOptions checkOptions = options;
    checkOptions.timeoutMs = checkMs;
    // The inspection's own time is dropped for the time since the repair began, so the listener
    // sees one continuous clock.
    checkOptions.onPhase = [&](RepairPhase phase, long long) {
        if (options.onPhase)
            options.onPhase(phase, elapsed());
    };
    QElapsedTimer checkClock;
    checkClock.start();
    // A false here is no reason to stop: the function still returns 0 and the caller rejects the
    // candidate.
    checkedOk = manager.checkVdbModel(candidate, checkOptions, true);
    qInfo() << "Velmora detailed diagnosis elapsed_ms" << checkClock.elapsed();
    // Tested before the time, so a run that is both cancelled and late answers 1001 and not 1002.
    if (options.cancelFlag && options.cancelFlag->load())
        return 1001;
    if (clock.elapsed() >= static_cast<qint64>(options.timeoutMs))
        return 1002;
    // The caller reuses this object for each attempt; the reset keeps counts of the previous
    // candidate out.
    diagnosis = VdbDiagnoseResult();
    candidate->getVdbCheckResult(diagnosis);
    logCandidateDiagnosis(checkedOk, diagnosis, checkClock.elapsed());
    return 0;
}

} // namespace

// Returns 0 after publishing, 1 when refused or rejected, 1001 on cancel, 1002 on timeout, or the
// worker's own code. The result is published only once a candidate is clean. The hole mode and the
// float have no name and no effect.
int ModelManagerImpl::repairModelAuto(ModelPtr& model, bramesh::HOLEFIX_MOD, float, int& done, brarepair::RepairCB cb,
                                      void* user, RepairOptions options)
{
    auto meshModel = PublicFunc::modelToMeshModel(model);
    // A time limit of 0 is refused, not read as unlimited.
    if (!meshModel || options.timeoutMs == 0)
        return 1;
    repairmemory::releaseUnused();
    repairmemory::Cleanup cleanup;
    done = 1;
    QElapsedTimer clock;
    clock.start();
    const auto cancelled = [&] { return options.cancelFlag && options.cancelFlag->load(); };
    const auto outOfTime = [&] { return clock.elapsed() >= static_cast<qint64>(options.timeoutMs); };
    const auto elapsed = [&] { return static_cast<long long>(clock.elapsed()); };
    return runGuarded([&]() -> int {
        const auto original = meshModel->getModelMesh();
        VdbDiagnoseResult stored;
        meshModel->getVdbCheckResult(stored);
        const auto defects = original ? original->defectData() : nullptr;
        const bool holesOnly = isHolesOnly(stored, defects, original, options);
        // A voxel size chosen by the caller is respected, so the finer retry is open only when
        // none was given.
        const bool precisionAllowed = options.voxelMm == 0.0 && options.voxelReconstruction;
        // Between one and three attempts: a holes-only model without a fixed voxel size may get a
        // surface repair, a voxel rebuild and a finer rebuild.
        const int limit = 1 + (holesOnly ? 1 : 0) + (precisionAllowed ? 1 : 0);
        double voxelOverride = 0.0;
        std::shared_ptr<RenderMesh> repaired;
        VdbDiagnoseResult diagnosis;

        for (int attempt = 0;; ++attempt) {
            if (attempt >= limit)
                return 1;
            if (cancelled())
                return 1001;
            // All attempts share one budget: of 60000 ms, a first attempt that took 25000 leaves
            // 35000 to the second.
            const std::uint32_t attemptMs = remainingMs(options.timeoutMs, clock);
            if (attemptMs == 0)
                return 1002;
            const RepairOptions thisAttempt = attemptOptions(options, attemptMs, attempt, holesOnly, voxelOverride);
            const std::pair<int, int> progressRange = attemptProgressRange(attempt, holesOnly, voxelOverride);
            const int code = repairInRange(model, repaired, cb, user, progressRange, thisAttempt);
            if (code != 0) {
                // Code 2, a cancel and a timeout end the repair at once; other failures of the
                // surface attempt lead on to voxels.
                if (attempt == 0 && holesOnly && code != 2 && code != 1001 && code != 1002) {
                    qInfo() << "Mesh repair rejected; retrying voxel reconstruction";
                    continue;
                }
                return code;
            }
            if (cancelled())
                return 1001;
            if (outOfTime())
                return 1002;
            if (options.onPhase)
                options.onPhase(RepairPhase::CheckingRepairedModel, elapsed());
            if (cb)
                cb(progressRange.second, user);

            // The future needs a name: a discarded one would be joined at the end of this
            // statement, and the inspection would wait for the corners.
            std::future<void> cornersPrepared = prepareCornersAside(repaired);
            // A model of its own takes the diagnosis, so a rejected candidate leaves the caller's
            // check result alone.
            auto candidate = std::make_shared<MeshModel>(repaired);
            bool checkedOk = false;
            if (const int stop = inspectCandidate(*this, candidate, options, clock, checkedOk, diagnosis))
                return stop;
            if (isCleanCandidate(checkedOk, diagnosis))
                break;

            qWarning().noquote() << "REPAIR_CANDIDATE_REJECTED phase diagnosis voxel_mm" << thisAttempt.voxelMm;
            // This rejection is not passed to onValidationFailure, as another attempt follows.
            if (attempt == 0 && holesOnly) {
                qInfo() << "Mesh repair left defects; retrying voxel reconstruction";
                continue;
            }
            const auto repairedDefects = repaired->defectData();
            if (precisionRetryFits(checkedOk, diagnosis, repairedDefects, *repaired, voxelOverride, precisionAllowed,
                                   attempt + 1 < limit) &&
                original) {
                const double finer = finerVoxelMm(model, *original);
                if (finer > 0.0) {
                    // Stays set from here on, so precisionRetryFits() refuses a second finer
                    // rebuild.
                    voxelOverride = finer;
                    continue;
                }
            }
            if (options.onValidationFailure)
                options.onValidationFailure(validationFailure(checkedOk, diagnosis, repairedDefects));
            return 1;
        }

        // The last point at which a cancel counts. The time is not tested again, so a candidate
        // accepted within the budget is kept.
        if (cancelled())
            return 1001;
        if (options.onPhase)
            options.onPhase(RepairPhase::UpdatingModel, elapsed());
        if (cb)
            cb(99, user);
        if (original)
            repaired->setName(original->name());
        // The diagnosis of the accepted candidate goes along with the mesh, so the two belong
        // together.
        meshModel->publishRepairResult(repaired, diagnosis, options.reviewResult);
        repairModel.clear();
        if (cb)
            cb(100, user);
        return 0;
    });
}

} // namespace graph
