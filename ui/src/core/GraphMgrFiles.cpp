/*
 * Loads, saves and slices models and projects for GraphMgr by passing the work to the model,
 * project, edit and scene managers. Loading has two halves: the load methods read a file and emit
 * the result with an underscore-prefixed signal, and the onLoad methods, which take the same
 * arguments, change the scene and tell the rest of the UI. That split lets reading run on a worker
 * thread, so the question about tiny models is passed over to the application thread. Manager
 * calls return 0 for success, which the save methods turn into true. Slicing lends the model
 * manager a stop flag for one run at a time.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include "core/UiStateMgr.h"
#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <logging/EventTracker.h>

#include <graph/EditManager.h>
#include <graph/ModelManager.h>
#include <slice/PrxParam.h>
#include <graph/ProjectManager.h>
#include <graph/SceneManager.h>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThread>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;

// --- model files, slicing and estimates ------------------------------------------------------------------------

namespace {

// Asks whether a model that looks too small was drawn in metres or inches.
class SmallModelDlg : public BrtBaseDlg
{
public:
    // Builds the whole dialog in code. Yes accepts and No rejects, so exec() alone carries the
    // answer; closing the window also counts as No, but neither button event is tracked then.
    SmallModelDlg(QWidget* parent, const QString& path)
        : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    {
        setObjectName(QStringLiteral("smallColorModelDialog"));
        setWindowTitle(QStringLiteral("Object is too small"));
        setFixedWidth(400);

        QPixmap icon(56, 56);
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the label; a pixmap
            // should not be copied while it is still being painted on.
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor orange(QStringLiteral("#ff981f"));
            p.setPen(QPen(orange, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.drawEllipse(QRect(2, 2, 52, 52));
            p.setPen(QPen(orange, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(28, 15, 28, 32);
            p.drawPoint(28, 40);
        }
        m_icon.setPixmap(icon);

        m_message.setObjectName(QStringLiteral("smallColorModelMessage"));
        // Plain text keeps a file name that contains markup characters from being rendered as rich
        // text.
        m_message.setTextFormat(Qt::PlainText);
        m_message.setWordWrap(true);
        m_message.setAlignment(Qt::AlignCenter);
        m_message.setText(QStringLiteral("The object in file %1 appears to be defined in meters or inches. Tessaro uses "
                                         "millimeters internally. Scale proportionally so the longest side is 30 mm? "
                                         "Otherwise, printing may suffer from color distortion, loss of detail, or "
                                         "model detachment.")
                              .arg(QFileInfo(path).fileName()));

        m_no.setObjectName(QStringLiteral("smallColorModelNo"));
        m_no.setText(QStringLiteral("No"));
        // Enter answers No unless the user deliberately moves to Yes, so a model is not rescaled
        // by accident. Yes has auto-default switched off below so that focus alone does not make
        // it the default button.
        m_no.setDefault(true);
        m_no.setStyleSheet(QStringLiteral("QPushButton{background:white;color:#333;border:1px solid #ddd;border-radius:"
                                          "4px;padding:5px 12px;min-height:24px;}QPushButton:hover{background:#f5f5f5;}"
                                          "QPushButton:focus{border-color:#00a0e9;}"));
        m_yes.setObjectName(QStringLiteral("smallColorModelYes"));
        m_yes.setText(QStringLiteral("Yes"));
        m_yes.setAutoDefault(false);

        auto* row = new QHBoxLayout();
        row->setSpacing(20);
        row->addStretch();
        row->addWidget(&m_no);
        row->addWidget(&m_yes);
        row->addStretch();
        mainLayout()->setContentsMargins(40, 18, 40, 20);
        mainLayout()->setSpacing(10);
        mainLayout()->addWidget(&m_icon, 0, Qt::AlignHCenter);
        mainLayout()->addWidget(&m_message);
        mainLayout()->addLayout(row);

        connect(&m_yes, &QPushButton::clicked, this, [this] {
            track(ModelCheckEvent::ObjectSmallWindowTrue);
            accept();
        });
        connect(&m_no, &QPushButton::clicked, this, [this] {
            track(ModelCheckEvent::ObjectSmallWindowFalse);
            reject();
        });

        // The order matters: polishing applies the style's fonts, the first adjustSize() gives the
        // wrapped label its real width, and only then is heightForWidth() meaningful. With a fixed
        // width of 400 and side margins of 40, the text gets at most 320 pixels. The second
        // adjustSize() grows the dialog to the new minimum height, without which long file names
        // could be cut off.
        ensurePolished();
        adjustSize();
        m_message.setMinimumHeight(m_message.heightForWidth(m_message.width()));
        adjustSize();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        BrtBaseDlg::showEvent(event);
        // A window can receive several show events, for instance after being minimised and
        // restored, so the flag limits tracking to one event per dialog.
        if (!m_shown) {
            m_shown = true;
            track(ModelCheckEvent::ObjectSmallWindow);
        }
    }

private:
    static void track(ModelCheckEvent event)
    {
        if (auto* tracker = EventTracker::instance())
            tracker->track(event);
    }

    // These widgets are members, yet the layout makes them children of the dialog. Members are
    // destroyed before the QWidget base, and each removes itself from its parent, so nothing is
    // deleted twice.
    QLabel m_icon;
    QLabel m_message;
    QPushButton m_no;
    PellPushButton m_yes;
    bool m_shown = false;
};

bool askScaleUpHere(const QString& path)
{
    SmallModelDlg dialog(QApplication::activeWindow(), path);
    return dialog.exec() == QDialog::Accepted;
}

// The loading worker waits while the user answers on the application thread.
bool askScaleUp(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so on the application thread
    // the dialog is opened directly.
    if (!app || QThread::currentThread() == app->thread())
        return askScaleUpHere(path);
    // Capturing this local by reference works only because the call blocks until the lambda has
    // finished. The application thread must keep its event loop running and must not itself wait
    // for the worker, or both hang. If the call cannot be made, the answer stays false and the
    // model keeps its size.
    bool answer = false;
    QMetaObject::invokeMethod(app, [&answer, path] { answer = askScaleUpHere(path); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

QStringList GraphMgr::getModelExtList() { return m_modelMgr->getSupprotedMeshExt(); }
QStringList GraphMgr::getSlcExtList() { return m_modelMgr->getSupportedSlcExt(); }
QStringList GraphMgr::getPrmExtList() { return m_modelMgr->getSupprotedPrmExt(); }
QStringList GraphMgr::getProjExtList() { return m_projectMgr->getSupprotedProjectExt(); }

// Reads one file into models and returns the manager's code. A batch caller gets no signals: it
// collects one list per file and passes them together to loadModelsDone(). The askScaleUp callback
// may be called from whichever thread runs the load.
int GraphMgr::loadModel(const QString& path, graph::ModelPtrs& models, bool autoLayout, bool batch,
                        graph::ProgressCallback progress, void* user)
{
    bool hasError = false;
    const int code = m_modelMgr->loadModel(models, hasError, path, progress, user, 0, 100, &askScaleUp);
    if (batch || code != 0)
        return code;
    emit _modelLoaded(models, autoLayout, path);
    emit trayImageChanged();
    return code;
}

std::vector<graph::LoadNote> GraphMgr::lastLoadNotes() const
{
    return m_modelMgr->lastLoadNotes();
}

void GraphMgr::loadModelsDone(const QStringList& paths, const std::vector<graph::ModelPtrs>& lists, bool autoLayout)
{
    emit _modelsLoaded(lists, autoLayout, paths);
    emit trayImageChanged();
}

// Emits the same signal that onLoadModel() uses when autoLayout is set, for models that are to be
// laid out separately from loading.
void GraphMgr::autoPlatformLoadedModel(const graph::ModelPtrs& models)
{
    emit modelLoaded(models);
}

// Only opens the project; the current scene is untouched until onLoadProject() applies it. On
// failure nothing is emitted, so the open project stays as it was.
int GraphMgr::loadProj(const QString& path, graph::ProgressCallback progress, void* user)
{
    graph::ProjectPtr project;
    const int code = m_projectMgr->openProject(project, path, progress, user);
    if (code == 0)
        emit _projectLoaded(project);
    return code;
}

int GraphMgr::loadPrm(const QString& path, graph::ModelPtrs& models, bool autoLayout,
                      graph::ProgressCallback progress, void* user)
{
    const int code = m_modelMgr->loadPrm(models, path, progress, user);
    if (code != 0)
        return code;
    // The empty file name makes onLoadModel() skip _assembledModelLoaded.
    emit _modelLoaded(models, autoLayout, QString());
    return 0;
}

void GraphMgr::onLoadModel(graph::ModelPtrs models, bool autoLayout, QString fileName)
{
    // Cleared before modelLoaded goes out, so entries from an earlier load do not mix with this
    // one.
    m_placedLoad.clear();
    m_editMgr->addModel(models, false);
    if (!fileName.isEmpty())
        emit _assembledModelLoaded(models, fileName);
    // The count is read from the scene, so this has to follow addModel().
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    if (autoLayout)
        emit modelLoaded(models);
    notify(*this, {Change::ModelsContour, Change::SceneUpdated, Change::Check}, models);
}

void GraphMgr::onLoadModels(std::vector<graph::ModelPtrs> lists, bool autoLayout, QStringList fileNames)
{
    m_placedLoad.clear();
    graph::ModelPtrs all;
    for (const graph::ModelPtrs& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    // The batch is added in one call and reported with one count change, rather than once per
    // file.
    m_editMgr->addModel(all, false);
    if (!fileNames.isEmpty())
        emit _assembledModelsLoaded(lists, fileNames);
    emit modelCountChanged(m_sceneMgr->getModelCount());
    emit projStateUpdated();
    if (autoLayout) {
        // The whole batch is already in the scene when the first list is announced, so this set
        // marks the models still waiting for their turn. With lists of two and three models it
        // holds all five at the first modelLoaded, and the signal goes out twice. It must be
        // cleared after the loop so that later layouts do not see stale entries.
        m_unplacedLoad.insert(all.begin(), all.end());
        for (const graph::ModelPtrs& list : lists)
            emit modelLoaded(list);
        m_unplacedLoad.clear();
    }
    notify(*this, {Change::ModelsContour, Change::SceneUpdated, Change::Check}, all);
}

void GraphMgr::onLoadProject(graph::ProjectPtr project)
{
    // If the UI refuses to return to its default mode, the opened project is dropped and the
    // current one is kept. This check must stay ahead of clearProject().
    if (!UiStateMgr::inst().setUiMode(UiModeDefault, this))
        return;
    m_projectMgr->clearProject();
    graph::ModelPtrs models;
    m_projectMgr->applyProject(project, models);
    notify(*this, {Change::ProjectReplaced, Change::ProjLoaded, Change::ModelCount, Change::PickedModel});
    // Applying a project and notifying about it can mark it as changed. The flag is reset after
    // that, and ProjState is sent afterwards so that listeners read the clean state.
    m_projectMgr->setDirty(false);
    notify(*this, {Change::ProjState, Change::TrayModel, Change::ProjState, Change::SceneUpdated, Change::Check});
}

// The writers commit through a temporary file, so after a failure the file
// at the path is still the user's earlier one: it stays.
bool GraphMgr::saveModel(const QString& path, graph::ProgressCallback progress, void* user)
{
    const graph::ModelPtrs models = m_sceneMgr->getModels();
    return m_modelMgr->saveMesh(path, models, true, progress, user) == 0;
}

bool GraphMgr::saveProj(const QString& path, const QImage& thumbnail, graph::ProgressCallback progress, void* user)
{
    if (m_projectMgr->saveProject(path, thumbnail, progress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

// Without a path, the choice of target is left to the project manager. As in the other overload,
// projStateUpdated is emitted only after a successful save.
bool GraphMgr::saveProj(const QImage& thumbnail, graph::ProgressCallback progress, void* user)
{
    if (m_projectMgr->saveProject(thumbnail, progress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

graph::WriteFailure GraphMgr::lastProjWriteFailure() const
{
    return m_projectMgr->lastWriteFailure();
}

graph::WriteFailure GraphMgr::lastModelWriteFailure() const
{
    return m_modelMgr->lastWriteFailure();
}

bool GraphMgr::savePrm(const QString& path, graph::ProgressCallback progress, void* user)
{
    return m_modelMgr->savePrm(path, QString(), progress, user) == 0;
}

bool GraphMgr::savePrx(graph::PrxParam& param, graph::ProgressCallback progress, void* user)
{
    return m_modelMgr->saveModelPrx(param, m_sceneMgr->getModels(), progress, user) == 0;
}

namespace {
// Hands the task's stop flag to the manager for one run and takes it back.
class SliceAbortScope
{
public:
    // The flag is only borrowed: it must outlive the scope. Scopes on the same manager must not
    // overlap, since the inner one's destructor would also withdraw the outer one's flag.
    SliceAbortScope(graph::ModelManager& manager, const std::atomic<bool>* flag) : m_manager(manager)
    {
        m_manager.setSliceAbortFlag(flag);
    }
    ~SliceAbortScope() { m_manager.setSliceAbortFlag(nullptr); }
    // A copy would clear the flag when it died, while the run was still going.
    SliceAbortScope(const SliceAbortScope&) = delete;
    SliceAbortScope& operator=(const SliceAbortScope&) = delete;

private:
    graph::ModelManager& m_manager;
};
} // namespace

int GraphMgr::saveZqx(const graph::PrxParam& param, graph::ProgressCallback progress, void* user,
                      const std::atomic<bool>* abort)
{
    // The scope needs a name; an unnamed temporary would be destroyed at once, before slicing
    // starts. The destructor runs on every way out, exceptions included.
    const SliceAbortScope scope(*m_modelMgr, abort);
    return m_modelMgr->saveZqx(param, m_sceneMgr->getModels(), false, progress, user);
}

// Runs the same manager call as saveZqx(), on the picked models or the whole scene, so anything
// that sets an estimate apart must come in through param. The return value is just a status code;
// the figures are fetched with getEstimateResult().
int GraphMgr::estimateSlice(const graph::PrxParam& param, bool pickedOnly, graph::ProgressCallback progress,
                            void* user, const std::atomic<bool>* abort)
{
    const graph::ModelPtrs models = pickedOnly ? m_sceneMgr->getPickedModel() : m_sceneMgr->getModels();
    const SliceAbortScope scope(*m_modelMgr, abort);
    return m_modelMgr->saveZqx(param, models, false, progress, user);
}

bool GraphMgr::abortSlice() { return m_modelMgr->abortSlice() == 0; }
int GraphMgr::getCurrLayer(int& layer) { return m_modelMgr->getCurrLayer(layer); }
void GraphMgr::clearCurrLayer() { m_modelMgr->clearCurrLayer(); }

int GraphMgr::getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels,
                                std::vector<int>& intervals)
{
    return m_modelMgr->getEstimateResult(usage, channels, intervals);
}

QString GraphMgr::getProjectName() { return m_projectMgr->getProjectName(); }

QString GraphMgr::getSceneName()
{
    // A project that is still new is shown under the last model file instead of a project name.
    return m_projectMgr->isNew() ? m_modelMgr->getLastModelFile() : m_projectMgr->getProjectName();
}

bool GraphMgr::isProjNew() { return m_projectMgr->isNew(); }

// --- queries answered by the model manager ------------------------------------------------------------------

int GraphMgr::getPickedSlcCnt()
{
    int count = 0;
    for (const graph::ModelPtr& model : m_sceneMgr->getPickedModel()) {
        // Counts the picked models of type 1; types 1, 0, 1 give 2.
        if (m_modelMgr->getModelType(model) == 1)
            ++count;
    }
    return count;
}

QColor GraphMgr::getModelColor(const graph::ModelPtr& model) { return m_modelMgr->getModelColor(model); }

QString GraphMgr::getModelName(const graph::ModelPtr& model)
{
    return QString::fromStdString(m_modelMgr->getModelName(model));
}

QString GraphMgr::getModelRealName(const graph::ModelPtr& model)
{
    return QString::fromStdString(m_modelMgr->getModelRealName(model));
}

bool GraphMgr::errorModelSize(bool selectedOnly) { return m_modelMgr->errorModelSize(selectedOnly); }
bool GraphMgr::invalidModelSize(bool selectedOnly) { return m_modelMgr->invalidModelSize(selectedOnly); }

void GraphMgr::getModelInfo(const graph::ModelPtr& model, graph::ModelInfo& info, bool withAreas)
{
    m_modelMgr->getModelInfo(model, info, withAreas);
}

void GraphMgr::newProj()
{
    m_placedLoad.clear();
    m_projectMgr->clearProject();
    m_projectMgr->newProject();
    initPackingRegionStatus();
    emit projectReplaced();
    // The project has just been cleared, so zero is sent without asking the scene.
    emit modelCountChanged(0);
    notify(*this, {Change::PickedModel, Change::ProjState, Change::ProjNew});
    // Reset after the first round of notifications, whose listeners may touch the project.
    // ProjState is then sent again so that the clean state is the last one seen.
    m_projectMgr->setDirty(false);
    notify(*this, {Change::ProjState, Change::SceneUpdated, Change::TrayImage});
}
