#pragma once

// Opens model, model-project, contour and project files through the graph
// facade. Two or more files starting with a model file load as one batch,
// announced together; otherwise file by file, and a project ends the list.

#include "task/TaskBase.h"

#include <graph/Model.h>

#include <QMutex>
#include <QStringList>

#include <vector>

class TaskLoadFile : public TaskBase
{
    Q_OBJECT

public:
    void setFileList(const QStringList& files, bool autoLayout);

    QString description() override;
    void run() override;

    static void updateCall(int percent, void* user);
    // What the last run passed over and the user should know (translated),
    // emptied by the call; safe from any thread.
    QStringList takeWarnings();

signals:
    // At the end of every run: the models the run added (empty after a project).
    void loadFinished(const std::vector<graph::ModelPtr>& models);

private:
    // `reason`: why the file was refused, when known (translated).
    bool checkRet(int result, const QString& reason = QString());
    // The notes of the model load just done: reasons for a refusal go into
    // the error, the rest into the warnings.
    QString takeNotes();
    void report(int percent);

    QMutex m_warningLock;
    QStringList m_warnings;

    QStringList m_files;
    bool m_autoLayout = false;
    int m_current = 0;
};
