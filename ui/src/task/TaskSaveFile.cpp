/*
 * Writes the project or an exported file and emits errored only when that fails. With m_saveAs
 * set, run() picks the writer by the extension of m_path; otherwise the project is saved without
 * passing a path. The project and model flags remember which writer ran, so that the matching
 * failure reason is read afterwards.
 */
#include "task/TaskSaveFile.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "util/WriteFailureText.h"

#include <logging/Log.h>

#include <QFileInfo>

void TaskSaveFile::setFileName(QImage thumbnail, const QString& path, bool saveAs, float)
{
    m_path = path;
    m_thumbnail = std::move(thumbnail);
    m_saveAs = saveAs;
}

QString TaskSaveFile::description() { return TextMgr::get(TextId::SavingFile); }

void TaskSaveFile::updateCall(int percent, void* user)
{
    auto* task = static_cast<TaskSaveFile*>(user);
    TaskStatus status;
    status.percent = percent;
    status.text = task->description() + QLatin1Char(' ') + task->m_path;
    emit task->updated(status);
}

void TaskSaveFile::run()
{
    TES_LOG(info, "export", "file={} save_as={}", QFileInfo(m_path).fileName().toStdString(), m_saveAs);
    // -1 means no percentage: the file name shows before the writer reports progress.
    updateCall(-1, this);
    GraphMgr& graph = GraphMgr::inst();
    bool saved = false;
    bool project = false;
    bool model = false;
    if (m_saveAs) {
        // Lower-cased before the lookup, so "Part.STL" is searched as "stl". The lists are tried
        // in order, and an extension found in two goes to the earlier writer.
        const QString suffix = QFileInfo(m_path).suffix().toLower();
        if (graph.getModelExtList().contains(suffix)) {
            saved = graph.saveModel(m_path, &updateCall, this);
            model = true;
        } else if (graph.getPrmExtList().contains(suffix)) {
            saved = graph.savePrm(m_path, &updateCall, this);
            model = true;
        } else if (graph.getProjExtList().contains(suffix)) {
            saved = graph.saveProj(m_path, m_thumbnail, &updateCall, this);
            project = true;
        }
        // A name no writer knows saved nothing: reported as the failure it is.
    } else {
        saved = graph.saveProj(m_thumbnail, &updateCall, this);
        project = true;
    }
    if (saved)
        return;
    TaskError error;
    error.code = 7;
    error.text = TextMgr::get(TextId::SaveFileFailed) + QLatin1Char(' ') + (m_saveAs ? m_path : graph.getProjectName());
    // Both model writers share one failure record. When no writer matched, the failure stays empty
    // and the message ends after the path.
    const graph::WriteFailure failure = project ? graph.lastProjWriteFailure()
                                        : model ? graph.lastModelWriteFailure()
                                                : graph::WriteFailure{};
    if (!failure.isEmpty())
        error.text += QLatin1Char('\n') + tes::writeFailureText(failure.isDiskFull, failure.reason);
    emit errored(error);
}

#include "moc_TaskSaveFile.cpp"
