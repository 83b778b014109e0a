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

    // What the last run loaded with a fault or passed over and the user
    // should know (a texture not found, malformed metadata), translated, one
    // text per note; emptied by the call; safe from any thread.
    QStringList takeWarnings();
    // The files the last run refused.
    int failures() const { return m_failures; }
    // Every refusal of the last run, one error text each ("Load file failed",
    // the path and the reason), in file order; emptied by the call; safe from
    // any thread. The worker keeps only a run's last error, so an owner that
    // tells the user of all of them takes them here.
    QStringList takeRefusals();
    // Set by an owner that shows the refusals itself after the run, so the
    // worker's error is not shown a second time, over its dialogs.
    void setRefusalsShownByOwner(bool shown) { m_ownerShowsRefusals = shown; }
    bool refusalsShownByOwner() const { return m_ownerShowsRefusals; }

signals:
    // At the end of every run: the models the run added (empty after a project).
    void loadFinished(const std::vector<graph::ModelPtr>& models);

private:
    // `modelReason`: why the model manager refused the file, when known (translated).
    bool checkRet(int result, const QString& modelReason = QString());
    // The model manager's notes of the model load just done: a reason for a
    // refusal is returned, the rest goes into the warnings.
    QString takeNotes();
    void report(int percent);
    // Runs one read with fresh load notes; its warnings are kept.
    template <class Read>
    int readFile(Read read);

    QStringList m_files;
    bool m_autoLayout = false;
    int m_current = 0;
    QMutex m_warningLock;
    QStringList m_warnings;
    QStringList m_refusals;
    int m_failures = 0;
    bool m_ownerShowsRefusals = false;
};
