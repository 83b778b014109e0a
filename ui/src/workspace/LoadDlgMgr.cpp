#include "workspace/LoadDlgMgr.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/FileSaveDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"
#include "workspace/ModelConfirmDlg.h"

#include "print/SliceDlgAid.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "task/TaskSaveFile.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>

namespace {

QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// Clears a flag on every way out of a scope.
struct FlagGuard
{
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    bool& flag;
};

} // namespace

LoadDlgMgr::LoadDlgMgr()
    : loadTask(std::make_unique<TaskLoadFile>())
    , saveTask(std::make_unique<TaskSaveFile>())
{
    // The load task's end crosses threads under the name it is declared with.
    qRegisterMetaType<graph::ModelPtrs>("std::vector<graph::ModelPtr>");
    loadTask->setRefusalsShownByOwner(true);
    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::modelLoaded, this, &LoadDlgMgr::onModelLoadedQus);
    connect(loadTask.get(), &TaskLoadFile::loadFinished, this, &LoadDlgMgr::checkModelsAfterLoad);
    connect(&graph, &GraphMgr::modelThumbFinished, this, &LoadDlgMgr::onModdelThumbRendered);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskFinished, this, &LoadDlgMgr::onTaskFinished);
    connect(&worker, &TaskMgr::taskErrored, this, [this](TaskBase* task) { onTaskFailed(task); });
    connect(&worker, &TaskMgr::taskAborted, this, &LoadDlgMgr::onTaskFailed);
    connect(&worker, &TaskMgr::taskStoped, this, &LoadDlgMgr::onTaskStoped);
}

LoadDlgMgr::~LoadDlgMgr() = default;

QStringList LoadDlgMgr::getAcceptedFileList(const QStringList& files)
{
    if (TaskMgr::inst().isBusy() || saveBusy())
        return {};
    GraphMgr& graph = GraphMgr::inst();
    const QStringList projects = graph.getProjExtList();
    QStringList models = graph.getModelExtList();
    models += graph.getSlcExtList();
    models += graph.getPrmExtList();
    QStringList accepted;
    for (const QString& path : files) {
        const QString ext = lowerSuffix(path);
        if (projects.contains(ext)) {
            if (files.size() != 1)
                return {};
            accepted << path;
        } else if (models.contains(ext)) {
            accepted << path;
        }
    }
    return accepted;
}

bool LoadDlgMgr::loadFile(const QStringList& fileList, bool standard)
{
    if (fileList.isEmpty() || replacing || saveBusy() || TaskMgr::inst().isBusy())
        return false;
    if (!standard && fileList.size() == 1 && SliceDlgAid::inst().getSliceExtList().contains(lowerSuffix(fileList.front()))) {
        emit fileLoaded(fileList.front());
        standardLoad = false;
        return true;
    }
    const QStringList projects = GraphMgr::inst().getProjExtList();
    for (const QString& path : fileList) {
        if (projects.contains(lowerSuffix(path))) {
            if (!prepareProjectReplacement())
                return false;
            break;
        }
    }
    loadTask->setFileList(QStringList(fileList), ConfigMgr::general().autoLayoutToPlatform);
    pendingPlacements.clear();
    if (!TaskMgr::inst().doTask(loadTask.get()))
        return false;
    loadRunning = true;
    if (!standard) {
        for (const QString& path : fileList)
            emit fileLoaded(path);
    }
    standardLoad = standard;
    return true;
}

bool LoadDlgMgr::loadFile(const QString& fileName)
{
    return loadFile(QStringList{fileName}, false);
}

bool LoadDlgMgr::openWithFilter(const QString& filter)
{
    CfgHistory& history = ConfigMgr::inst().history;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        MainWndPtr::get(), TextMgr::get(TextId::SelectAFileForLoading), history.loadFileDir, filter);
    if (chosen.isEmpty())
        return false;
    const QStringList accepted = getAcceptedFileList(chosen);
    if (accepted.isEmpty()) {
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::NotSupportOpenMultipleFilesOnce));
        return false;
    }
    if (!loadFile(accepted, false))
        return false;
    history.loadFileDir = QFileInfo(accepted.front()).absolutePath();
    return true;
}

bool LoadDlgMgr::loadFile()
{
    GraphMgr& graph = GraphMgr::inst();
    const QStringList projects = graph.getProjExtList();
    const QStringList models = graph.getModelExtList() + graph.getSlcExtList();
    const QStringList all = projects + models;
    return openWithFilter(Utils::toQtFilter(&all, &projects, &models, static_cast<const QStringList*>(nullptr)));
}

bool LoadDlgMgr::loadModelFile()
{
    GraphMgr& graph = GraphMgr::inst();
    const QStringList models = graph.getModelExtList() + graph.getSlcExtList();
    return openWithFilter(Utils::toQtFilter(&models, &models, static_cast<const QStringList*>(nullptr)));
}

bool LoadDlgMgr::loadFile2(const QString& filter)
{
    CfgHistory& history = ConfigMgr::inst().history;
    const QString file = QFileDialog::getOpenFileName(MainWndPtr::get(), TextMgr::get(TextId::SelectAFileForLoading),
                                                      history.loadFileDir, filter);
    if (file.isEmpty() || !loadFile(file))
        return false;
    history.loadFileDir = QFileInfo(file).absolutePath();
    return true;
}

bool LoadDlgMgr::prepareProjectReplacement()
{
    if (replacing || saveBusy() || TaskMgr::inst().isBusy())
        return false;
    FlagGuard guard(replacing);
    if (!UiStateMgr::inst().confirmKeepPendingRepairs())
        return false;
    if (!questionSaveAndWait())
        return false;
    if (saveBusy())
        return false;
    return !TaskMgr::inst().isBusy();
}

bool LoadDlgMgr::newProject()
{
    if (!prepareProjectReplacement())
        return false;
    if (!UiStateMgr::inst().setUiMode(UiModeDefault, this))
        return false;
    emit MainWndPtr::inst().emitShowWebPage(false);
    GraphMgr::inst().newProj();
    return true;
}

bool LoadDlgMgr::questionSaveAndWait()
{
    if (saveBusy())
        return false;
    GraphMgr& graph = GraphMgr::inst();
    if (!graph.isDirty() || graph.getAllModelCnt() == 0)
        return true;
    const int answer = PellMsgDlg::question2(MainWndPtr::get(), TextMgr::get(TextId::SaveChangesToThisFileBefore));
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    quint64 id = 0;
    bool done = false;
    bool succeeded = false;
    QEventLoop loop;
    connect(this, &LoadDlgMgr::saveRequestFinished, &loop, [&](quint64 requestId, bool ok) {
        if (requestId != id)
            return;
        done = true;
        succeeded = ok;
        loop.quit();
    });
    if (!startSave(false, &id))
        return false;
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (QWidget* main = MainWndPtr::get())
        main->update();
    return succeeded;
}

bool LoadDlgMgr::startSave(bool saveAs, quint64* requestId)
{
    if (saveBusy() || TaskMgr::inst().isBusy())
        return false;
    state = 1;
    ++requestCounter;
    if (requestId)
        *requestId = requestCounter;
    saveSucceeded = false;
    saveParam = SaveFileParam();
    GraphMgr& graph = GraphMgr::inst();
    saveParam.saveAs = saveAs ? true : graph.isProjNew();
    if (saveParam.saveAs) {
        const QStringList projects = graph.getProjExtList();
        saveParam.fileName = getSaveFileName(Utils::toQtFilter(projects), MainWndPtr::get(), QString());
        if (saveParam.fileName.isEmpty()) {
            endRequest(false);
            return false;
        }
    }
    state = 2;
    graph.updateModelThumb(200, 200);
    return true;
}

void LoadDlgMgr::endRequest(bool succeeded)
{
    state = 0;
    saveParam = SaveFileParam();
    emit saveRequestFinished(requestCounter, succeeded);
}

bool LoadDlgMgr::saveProj()
{
    return startSave(false, nullptr);
}

bool LoadDlgMgr::saveFileAs()
{
    return startSave(true, nullptr);
}

QString LoadDlgMgr::getSaveFileName(const QString& filter, QWidget* parent, const QString& defaultName)
{
    QString name = defaultName;
    if (name.isEmpty())
        name = QFileInfo(GraphMgr::inst().getSceneName()).completeBaseName();
    CfgHistory& history = ConfigMgr::inst().history;
    const QString start = history.loadFileDir + QDir::separator() + name;
    FileSaveDlg dialog(parent, TextMgr::get(TextId::SelectAPathForSavingFile), start, filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString file = dialog.getSelectedFile();
    if (file.isEmpty())
        return QString();
    history.loadFileDir = QFileInfo(file).absolutePath();
    ConfigMgr::syncHistory();
    return file;
}

void LoadDlgMgr::onModdelThumbRendered()
{
    if (state != 2)
        return;
    const QImage thumb = GraphMgr::inst().getModelThumb()->copy();
    saveTask->setFileName(thumb, saveParam.fileName, saveParam.saveAs, 0.0f);
    state = 3;
    if (!TaskMgr::inst().doTask(saveTask.get())) {
        endRequest(false);
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::SaveFileFailed));
    }
}

void LoadDlgMgr::onTaskFinished(TaskBase* task)
{
    if (task == saveTask.get() && state == 3)
        saveSucceeded = true;
}

void LoadDlgMgr::onTaskFailed(TaskBase* task)
{
    if (task == saveTask.get() && state == 3)
        saveSucceeded = false;
}

void LoadDlgMgr::onTaskStoped(TaskBase* task)
{
    if (task != saveTask.get() || state != 3)
        return;
    state = 4;
    QMetaObject::invokeMethod(this, [this] { endRequest(saveSucceeded); }, Qt::QueuedConnection);
}

void LoadDlgMgr::onModelLoadedQus(const graph::ModelPtrs& modelList)
{
    // The placement waits for the after-load options; it is kept, so a
    // load of several files is still placed file by file afterwards.
    if (!standardLoad && ConfigMgr::general().modelConfirm) {
        if (loadRunning)
            pendingPlacements.push_back(modelList);
        return;
    }
    onModelLoaded(modelList);
}

void LoadDlgMgr::checkModelsAfterLoad(const graph::ModelPtrs& models)
{
    std::vector<graph::ModelPtrs> pending;
    pending.swap(pendingPlacements);
    loadRunning = false;
    // What loaded with a fault or was passed over is told first, then the
    // options are asked: one dialog at a time.
    for (const QString& warning : loadTask->takeWarnings())
        PellMsgDlg::warning(MainWndPtr::get(), warning);
    // Every file the run refused, with its reason, in one dialog: the worker
    // itself keeps only the last one.
    const QStringList refusals = loadTask->takeRefusals();
    if (!refusals.isEmpty())
        PellMsgDlg::critical(MainWndPtr::get(), refusals.join(QStringLiteral("\n\n")));
    // A run whose every file was refused has nothing to ask about: its
    // failure is told on its own, not under the options.
    const bool refused = models.empty() && loadTask->failures() > 0;
    if (!standardLoad && ConfigMgr::general().modelConfirm && !refused) {
        ModelConfirmDlg dialog(nullptr);
        dialog.exec();
        emit MainWndPtr::inst().emitShowWebPage(false);
        // With automatic layout each file's models go beside those placed
        // before them, then the whole run is centred, as without the
        // options; placing the run alone would leave the files overlapped.
        // Without it the run is offered for placement once.
        if (!ConfigMgr::general().autoLayoutToPlatform)
            pending.clear();
        pending.erase(std::remove(pending.begin(), pending.end(), models), pending.end());
        pending.push_back(models);
        placeLoadedLists(pending);
    }
    standardLoad = false;
    GraphMgr& graph = GraphMgr::inst();
    graph.setPickedModel(models);
    for (const graph::ModelPtr& model : models) {
        if (graph.isMeshModel(model)) {
            emit checkNewlyModel(models);
            break;
        }
    }
}

namespace {
int placementProgressDelay = 500;
// How often the placement of many files lets the window answer.
constexpr qint64 kPlacementAnswerMs = 250;
} // namespace

void LoadDlgMgr::setPlacementProgressDelay(int ms)
{
    placementProgressDelay = ms;
}

namespace {

// While the placement's progress stands, a question of the program's own
// (the one to save changes, when Quit was asked) may come and go over it.
// Closing such a box hands the keyboard to no window or to the window the
// progress blocks, and the shortcuts (Quit again) would go unheard until the
// placement ended: the progress takes the keyboard back, as the window would
// outside a placement.
class KeyboardBack : public QObject
{
public:
    explicit KeyboardBack(QWidget* progress)
        : m_progress(progress)
    {
        qApp->installEventFilter(this);
    }
    ~KeyboardBack() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_progress || event->type() != QEvent::Hide || !watched->isWidgetType() || watched == m_progress)
            return false;
        const auto* box = static_cast<QWidget*>(watched);
        if (!box->isWindow() || !box->isModal())
            return false;
        QMetaObject::invokeMethod(
            m_progress,
            [progress = m_progress] {
                QWidget* active = QApplication::activeWindow();
                if (progress && progress->isVisible() && QApplication::activeModalWidget() == progress &&
                    active != progress && (!active || active == progress->parentWidget()))
                    progress->activateWindow();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_progress;
};

// The program's bars are thin lines without text; this one shows its
// percentage inside it, so it is as tall as its text.
QProgressBar* percentBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->ensurePolished();
    const int height = bar->fontMetrics().height() + 6;
    bar->setStyleSheet(QStringLiteral("QProgressBar{min-height:%1px;max-height:%1px;background-color:#d8d8d8;"
                                      "border:none;border-radius:3px;text-align:center;}"
                                      "QProgressBar::chunk{background-color:#2ec377;border-radius:3px;}")
                           .arg(height));
    return bar;
}

} // namespace

void LoadDlgMgr::placeLoadedLists(const std::vector<graph::ModelPtrs>& lists)
{
    if (lists.size() < 2 || !ConfigMgr::general().autoLayoutToPlatform) {
        for (const graph::ModelPtrs& list : lists)
            onModelLoaded(list);
        return;
    }
    // Hundreds of files take a while to place one after the other. Past a
    // moment a progress shows; while it does the window keeps answering,
    // Cancel leaves the files not placed yet where they are, and the window's
    // own shortcuts (Quit among them) stay at hand. The scene is drawn, its
    // tray pictures made and its collisions checked once, at the end; the
    // window answers a few times a second, not after every file. The dialog
    // lives on the heap: closing the window may take its children with it.
    QPointer<QWidget> window = MainWndPtr::get();
    QPointer<QProgressDialog> progress =
        new QProgressDialog(TextMgr::get(TextId::AutoLayout), TextMgr::get(TextId::Cancel), 0,
                            static_cast<int>(lists.size()), window);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(placementProgressDelay);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setBar(percentBar(progress));
    if (window)
        progress->addActions(window->actions());
    const bool hadWindow = window != nullptr;
    const KeyboardBack keyboard(progress);
    // A progress asked to show at once answers at every file.
    const qint64 answerMs = std::min<qint64>(placementProgressDelay, kPlacementAnswerMs);
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    GraphMgr::inst().layoutModelLists(lists, [&](std::size_t k) {
        if (progress && (k == 0 || sinceAnswer.elapsed() >= answerMs)) {
            progress->setValue(static_cast<int>(k));
            sinceAnswer.restart();
        }
        return progress && !progress->wasCanceled() && !(hadWindow && (!window || !window->isVisible()));
    });
    if (progress) {
        progress->hide();
        progress->deleteLater();
    }
}

void LoadDlgMgr::onModelLoaded(const graph::ModelPtrs& modelList)
{
    // A project load ends with no new models: nothing to place or ask about.
    if (modelList.empty())
        return;
    GraphMgr& graph = GraphMgr::inst();
    if (ConfigMgr::general().autoLayoutToPlatform) {
        graph.placeLoadedModelList(modelList);
        return;
    }
    if (graph.isModelListInPlatformOrCenter(modelList))
        return;
    emit MainWndPtr::inst().emitShowWebPage(false);
    if (PellMsgDlg::question(MainWndPtr::get(), TextMgr::get(TextId::ThisModelIsOffThePlatform)) == 0)
        graph.centerAndPlatformModelList2(modelList);
    if (graph.isModelOutofViewport(modelList))
        graph.putModelInViewport(modelList);
}

#include "moc_LoadDlgMgr.cpp"
