#include "task/TaskLoadFile.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"

#include <graph/ModelManager.h>

#include <logging/Log.h>

#include <QFileInfo>

void TaskLoadFile::setFileList(const QStringList& files, bool autoLayout)
{
    m_files = files;
    m_autoLayout = autoLayout;
    m_current = 0;
}

QString TaskLoadFile::description() { return TextMgr::get(TextId::LoadingFile); }

void TaskLoadFile::report(int percent)
{
    TaskStatus status;
    status.percent = percent;
    status.text = description() + QLatin1Char(' ') + m_files.value(m_current);
    emit updated(status);
}

void TaskLoadFile::updateCall(int percent, void* user) { static_cast<TaskLoadFile*>(user)->report(percent); }

QStringList TaskLoadFile::takeWarnings()
{
    QMutexLocker locker(&m_warningLock);
    QStringList warnings;
    warnings.swap(m_warnings);
    return warnings;
}

QString TaskLoadFile::takeNotes()
{
    QString reason;
    for (const graph::LoadNote note : GraphMgr::inst().lastLoadNotes()) {
        if (note == graph::LoadNote::FlatOrTooSmall) {
            reason = TextMgr::get(TextId::TheModelIsFlatOrTooSmall);
        } else if (note == graph::LoadNote::MalformedMetadata) {
            const QString text = TextMgr::get(TextId::TheMetadataOfIsMalformed).arg(QFileInfo(m_files.value(m_current)).fileName());
            TES_LOG(warning, "import", "metadata malformed, passed over: {}", m_files.value(m_current).toStdString());
            QMutexLocker locker(&m_warningLock);
            m_warnings.append(text);
        }
    }
    return reason;
}

bool TaskLoadFile::checkRet(int result, const QString& reason)
{
    if (result == 0)
        return true;
    TaskError error;
    error.code = 6;
    error.text = TextMgr::get(TextId::LoadFileFailed) + QLatin1Char(' ') + m_files.value(m_current);
    if (result == 2)
        error.text += QLatin1Char('\n') + TextMgr::get(TextId::OutOfMemory);
    if (!reason.isEmpty())
        error.text += QLatin1Char('\n') + reason;
    emit errored(error);
    return false;
}

void TaskLoadFile::run()
{
    GraphMgr& graph = GraphMgr::inst();
    TES_LOG(info, "import", "files={} auto_layout={}", m_files.size(), m_autoLayout);
    for (const QString& path : m_files) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        TES_LOG(info, "import", "input={} extension={} bytes={}", name.toStdString(), extension.toStdString(),
                info.exists() ? static_cast<long long>(info.size()) : 0LL);
    }

    const QStringList projects = graph.getProjExtList();
    const QStringList prms = graph.getPrmExtList();
    const QStringList models = graph.getModelExtList() + graph.getSlcExtList();
    const auto kindOf = [](const QString& path) { return QFileInfo(path).suffix().toLower(); };

    std::vector<graph::ModelPtr> runModels;
    m_current = 0;

    if (m_files.size() >= 2 && models.contains(kindOf(m_files.front()))) {
        QStringList loaded;
        std::vector<std::vector<graph::ModelPtr>> lists;
        for (m_current = 0; m_current < m_files.size(); ++m_current) {
            report(-1);
            std::vector<graph::ModelPtr> fileModels;
            const int result = graph.loadModel(m_files.at(m_current), fileModels, m_autoLayout, true,
                                               &TaskLoadFile::updateCall, this);
            if (checkRet(result, takeNotes())) {
                loaded.append(m_files.at(m_current));
                runModels.insert(runModels.end(), fileModels.begin(), fileModels.end());
                lists.push_back(std::move(fileModels));
            }
        }
        m_current = static_cast<int>(m_files.size()) - 1;
        graph.loadModelsDone(loaded, lists, m_autoLayout);
        graph.autoPlatformLoadedModel(runModels);
        emit loadFinished(runModels);
        return;
    }

    bool attempted = false;
    for (m_current = 0; m_current < m_files.size(); ++m_current) {
        const QString& path = m_files.at(m_current);
        const QString kind = kindOf(path);
        report(-1);
        if (projects.contains(kind)) {
            checkRet(graph.loadProj(path, &TaskLoadFile::updateCall, this));
            emit loadFinished({});
            return;
        }
        std::vector<graph::ModelPtr> fileModels;
        if (prms.contains(kind)) {
            checkRet(graph.loadPrm(path, fileModels, m_autoLayout, &TaskLoadFile::updateCall, this));
        } else if (models.contains(kind)) {
            const int result = graph.loadModel(path, fileModels, m_autoLayout, false, &TaskLoadFile::updateCall, this);
            checkRet(result, takeNotes());
        } else {
            continue;
        }
        attempted = true;
        runModels.insert(runModels.end(), fileModels.begin(), fileModels.end());
    }
    if (attempted)
        graph.autoPlatformLoadedModel(runModels);
    emit loadFinished(runModels);
}
