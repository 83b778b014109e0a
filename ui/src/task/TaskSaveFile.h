#pragma once

// Saves the project under its own path, or saves as a mesh, model-project
// or project file chosen by the target's extension.

#include "task/TaskBase.h"

#include <QImage>

class TaskSaveFile : public TaskBase
{
    Q_OBJECT

public:
    // The last argument is unused; callers pass 0.
    void setFileName(QImage thumbnail, const QString& path, bool saveAs, float unused = 0.0f);

    QString description() override;
    void run() override;

    static void updateCall(int percent, void* user);

private:
    QString m_path;
    QImage m_thumbnail;
    bool m_saveAs = false;
};
