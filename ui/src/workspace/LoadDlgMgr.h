#pragma once

#include "util/Singleton.h"

#include "core/GraphMgr.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TaskBase;
class TaskLoadFile;
class TaskSaveFile;

// Every document enters the program here and the scene is saved from here:
// paths are filtered by extension, the open project may be replaced only
// after the user agreed, and the work runs as one load or one save task on
// the general worker. After a load it places the new models, picks them and
// announces them for the defect check. GUI thread only; never destroyed.
class LoadDlgMgr : public QObject, public Singleton<LoadDlgMgr>
{
    Q_OBJECT
    friend class Singleton<LoadDlgMgr>;

public:
    struct SaveFileParam
    {
        QString fileName;
        bool saveAs = true;
    };

    // The paths that may be opened, in input order; empty while the worker
    // is busy or a save runs, and when a project comes with other paths.
    QStringList getAcceptedFileList(const QStringList& files);
    // The save-file prompt; empty when cancelled.
    QString getSaveFileName(const QString& filter, QWidget* parent, const QString& defaultName);
    // False: the caller must stop (cancelled, or the save failed).
    bool questionSaveAndWait();
    bool startSave(bool saveAs, quint64* requestId);
    bool prepareProjectReplacement();
    void checkModelsAfterLoad(const graph::ModelPtrs& models);
    void onModdelThumbRendered();

    // Save state: 0 idle, 1 asking for a name, 2 waiting for the thumbnail,
    // 3 the task runs, 4 its end is being reported.
    int saveState() const { return state; }
    quint64 lastRequestId() const { return requestCounter; }
    TaskLoadFile* loadFileTask() const { return loadTask.get(); }
    TaskSaveFile* saveFileTask() const { return saveTask.get(); }
    // How long the placement of the files of one load runs before its
    // progress shows (tests show it at once).
    static void setPlacementProgressDelay(int ms);
    // Places the files' models one list after the other, as onModelLoaded
    // does, with a progress the user can cancel or quit from; the after-load
    // step calls it (and the placement benchmark).
    static void placeLoadedLists(const std::vector<graph::ModelPtrs>& lists);

public slots:
    bool newProject();
    bool loadFile();
    bool loadModelFile();
    bool loadFile2(const QString& filter);
    bool loadFile(const QString& fileName);
    bool loadFile(const QStringList& fileList, bool standard = false);
    bool saveProj();
    bool saveFileAs();
    static void onModelLoaded(const graph::ModelPtrs& modelList);
    void onModelLoadedQus(const graph::ModelPtrs& modelList);

signals:
    void fileLoaded(const QString& fileName);
    void checkNewlyModel(const graph::ModelPtrs& models);
    void saveRequestFinished(quint64 requestId, bool succeeded);

private:
    LoadDlgMgr();
    ~LoadDlgMgr() override;

    bool openWithFilter(const QString& filter);
    bool saveBusy() const { return state != 0; }
    void endRequest(bool succeeded);
    void onTaskFinished(TaskBase* task);
    void onTaskFailed(TaskBase* task);
    void onTaskStoped(TaskBase* task);

    std::unique_ptr<TaskLoadFile> loadTask;
    std::unique_ptr<TaskSaveFile> saveTask;
    SaveFileParam saveParam;
    int state = 0;
    quint64 requestCounter = 0;
    bool saveSucceeded = false;
    bool replacing = false;
    bool standardLoad = false;
    // Placements a load asked for (one list per file, then the whole run)
    // that wait for the after-load options.
    std::vector<graph::ModelPtrs> pendingPlacements;
    // From the start of a load task until its after-load step.
    bool loadRunning = false;
};
