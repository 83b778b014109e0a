#pragma once

// Projects: a whole scene in one project file (.zqp). The graph facade is
// the only caller: openProject and saveProject run on a task worker thread,
// the rest on the GUI thread. Opening fills a Project and leaves the scene
// alone; the GUI thread then calls clearProject, applyProject and
// setDirty(false). A new project is clearProject, newProject and
// setDirty(false).

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "graph/Types.h"
#include "graph/WriteFailure.h"

class QImage;

namespace graph {

class Model;
class Tray;

// What an open read: the models in file order and the trays, exactly one
// of them current.
struct Project
{
    std::vector<std::shared_ptr<Model>> models;
    std::vector<std::shared_ptr<Tray>> trays;
};

class ProjectManager
{
public:
    virtual ~ProjectManager() = default;

    // Names the project "untitled.zqp" and makes it new; the scene's
    // models and trays are the caller's to clear first. Always 0.
    virtual int newProject() = 0;
    // 0 success, -1 not a project file (wrong extension), 1 cannot open,
    // 2 out of memory, 3 bad content, 5 unknown version. On failure the
    // scene, the name and the new flag stay as they were.
    virtual int openProject(std::shared_ptr<Project>& project, const QString& path, ProgressCallback progress,
                            void* user) = 0;
    // -1 for a null project, else 0; `models` is not changed.
    virtual int applyProject(const std::shared_ptr<Project>& project, std::vector<std::shared_ptr<Model>>& models) = 0;
    // Saves to the project's name when the scene is dirty (else 0).
    virtual int saveProject(const QImage& thumbnail, ProgressCallback progress, void* user) = 0;
    // 0 success, 1 refused or cannot open, 2 out of memory, 3 write
    // failure. A failed save keeps an earlier file of that name.
    virtual int saveProject(const QString& path, const QImage& thumbnail, ProgressCallback progress,
                            void* user) = 0;
    // Why the last saveProject with a path could not write its file (the
    // disk is full, or the system's reason); empty after a save that wrote,
    // or one that failed for another cause.
    virtual WriteFailure lastWriteFailure() const { return {}; }
    virtual int clearProject() = 0;
    virtual bool isNew() = 0;
    virtual void setDirty(bool dirty) = 0;
    virtual bool isDirty() = 0;
    virtual QString getProjectName() = 0;
    virtual QStringList getSupprotedProjectExt() = 0;
};

} // namespace graph
