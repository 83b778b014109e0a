/*
 * Builds the recording side of the facade tests: one process-wide set of managers, the factory
 * that fills it, and the hooks that write facade signals to the same log. Each create method of
 * the factory stores the new manager in the shared set and returns the same pointer, so a test
 * scripts the very object that the facade calls. Manager calls and signals thus end up in one
 * sequence, which the tests compare as text. The factory has to be installed before recordSignals
 * runs, because recordSignals already fetches the facade.
 */
#include "FacadeFixture.h"

#include "core/GraphMgr.h"


namespace facadetest {

Managers& managers()
{
    // Allocated once and not deleted, so the log stays valid for the managers and signal handlers
    // that keep using it, even during static destruction at exit.
    static Managers* m = new Managers();
    return *m;
}

namespace {

class RecordingFactory : public GraphMgr::Factory
{
public:
    graph::SceneManager* createSceneManager() override { return managers().scene = new Scene(managers().log); }
    graph::MaterialManager* createMaterialManager() override
    {
        return managers().material = new graph::RecordingMaterialManager(managers().log);
    }
    graph::ModelManager* createModelManager() override { return managers().model = new ModelMgr(managers().log); }
    graph::ProjectManager* createProjectManager() override
    {
        return managers().project = new graph::RecordingProjectManager(managers().log);
    }
    graph::EditManager* createEditManager() override
    {
        return managers().edit = new graph::RecordingEditManager(managers().log);
    }
};

// Appends instead of operator+ chains, which trip a false -Wrestrict in GCC 12.
std::string cat(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string& p : parts)
        s.append(p);
    return s;
}

// Relies on the conversion of Arg to std::string, which gives a list by the registered names, such
// as "[m1,m2]".
std::string modelsText(const graph::ModelPtrs& models)
{
    return Arg(models);
}

} // namespace

void installRecordingFactory()
{
    GraphMgr::installFactory(new RecordingFactory());
}

void recordSignals()
{
    // A second round of connections would note each signal twice and break every expected
    // sequence, so later calls return here.
    static bool done = false;
    if (done)
        return;
    done = true;
    GraphMgr* g = &GraphMgr::inst();
    CallLog* log = &managers().log;
// The handler takes no arguments, which Qt allows for a signal that has some; the note holds just
// the name, as in "#sceneUpdated". With g as context, a signal emitted on g's thread is noted
// before the emission returns, which keeps it in order with the manager calls around it.
#define TES_RECORD(sig) QObject::connect(g, &GraphMgr::sig, g, [log] { log->note("#" #sig); })
    TES_RECORD(sceneUpdated);
    TES_RECORD(projStateUpdated);
    TES_RECORD(projLoaded);
    TES_RECORD(projectReplaced);
    TES_RECORD(projNewChanged);
    TES_RECORD(modelShownChanged);
    TES_RECORD(manualModelVisibilityRequested);
    TES_RECORD(modelNameChanged);
    TES_RECORD(pickedModelChanged);
    TES_RECORD(modelAppearanceChanged);
    TES_RECORD(pickedModelMoved);
    TES_RECORD(pickedModelRotated);
    TES_RECORD(pickedModelScaled);
    TES_RECORD(pickedModelContourChanged);
    TES_RECORD(groupsChanged);
    TES_RECORD(groupsNameChanged);
    TES_RECORD(draggingModeChanged);
    TES_RECORD(displayModeChanged);
    TES_RECORD(viewportUpdated);
    TES_RECORD(pickedFacetChanged);
    TES_RECORD(modelErrChanged);
    TES_RECORD(currentTrayChanged);
    TES_RECORD(trayCntChanged);
    TES_RECORD(trayModelChanged);
    TES_RECORD(currentTrayImageChanged);
    TES_RECORD(trayImageChanged);
    TES_RECORD(trayImagesFinished);
    TES_RECORD(modelThumbFinished);
    TES_RECORD(modelThumbDoubleFinished);
    TES_RECORD(packingRegionChanged);
    TES_RECORD(snapChanged);
#undef TES_RECORD
    QObject::connect(g, &GraphMgr::modelCountChanged, g,
                     [log](int n) { log->note(cat({"#modelCountChanged(", std::to_string(n), ")"})); });
    QObject::connect(g, &GraphMgr::modelLoaded, g,
                     [log](const graph::ModelPtrs& m) { log->note(cat({"#modelLoaded(", modelsText(m), ")"})); });
    QObject::connect(g, &GraphMgr::modelsContourChanged, g, [log](const graph::ModelPtrs& m) {
        log->note(cat({"#modelsContourChanged(", modelsText(m), ")"}));
    });
    QObject::connect(g, &GraphMgr::modelsImageChanged, g, [log](const graph::ModelPtrs& m) {
        log->note(cat({"#modelsImageChanged(", modelsText(m), ")"}));
    });
    // Just the widths are noted: images 64 and 32 pixels wide give
    // "#reportThumbnailsReady(64,32)".
    QObject::connect(g, &GraphMgr::reportThumbnailsReady, g, [log](const QImage& a, const QImage& b) {
        log->note(cat({"#reportThumbnailsReady(", std::to_string(a.width()) + "," + std::to_string(b.width()), ")"}));
    });
    // The box is reduced to its extent in x, so x from 0 to 5 reads
    // "#emitGetCustomPackingSize(5)".
    QObject::connect(g, &GraphMgr::emitGetCustomPackingSize, g, [log](const bramesh::AABB& box) {
        log->note(cat({"#emitGetCustomPackingSize(", Arg(box.max.x - box.min.x), ")"}));
    });
    QObject::connect(g, &GraphMgr::_assembledModelLoaded, g, [log](const graph::ModelPtrs&, const QString& name) {
        log->note(cat({"#_assembledModelLoaded(\"", name.toStdString(), "\")"}));
    });
    QObject::connect(g, &GraphMgr::_assembledModelsLoaded, g,
                     [log](const std::vector<graph::ModelPtrs>& lists, const QStringList&) {
                         log->note(cat({"#_assembledModelsLoaded(", std::to_string(lists.size()), ")"}));
                     });
    // Notes the number of entries in the result; an empty result is still announced, as "(0)".
    QObject::connect(g, &GraphMgr::collisionCheckEnd, g, [log](const CollisionResult& r) {
        log->note(cat({"#collisionCheckEnd(", std::to_string(r.size()), ")"}));
    });
}

} // namespace facadetest
