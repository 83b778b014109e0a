/*
 * Loads the listed files through GraphMgr on the worker and gathers what the user should hear
 * about. Each read goes through readFile, which resets the load notes and keeps warnings of a
 * success; a failure leaves its notes for checkRet, which turns them into an error text. takeNotes
 * adds what the model manager reported. m_current selects the file named in all these texts, so it
 * has to stay on the file until its result is handled. Warnings and refusals are shared with other
 * threads under m_warningLock.
 */
#include "task/TaskLoadFile.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"

#include <graph_model/LoadNotes.h>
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
    // value() gives an empty string for an index outside the list, so a report without a current
    // file does not fail.
    status.text = description() + QLatin1Char(' ') + m_files.value(m_current);
    emit updated(status);
}

// The user pointer must be the TaskLoadFile that run passed to the reader.
void TaskLoadFile::updateCall(int percent, void* user) { static_cast<TaskLoadFile*>(user)->report(percent); }

namespace {

QString faultText(const graph::model::LoadNotes& notes)
{
    using graph::model::LoadFault;
    const QString detail = QString::fromStdString(notes.faultDetail);
    switch (notes.fault) {
    case LoadFault::EmptyFile:
        return TextMgr::get(TextId::TheFileIsEmpty);
    case LoadFault::DamagedArchive:
        // An empty detail means that no damaged part can be named, so a text without a placeholder
        // is used.
        return detail.isEmpty() ? TextMgr::get(TextId::TheArchiveIsDamagedNoDirectory)
                                : TextMgr::get(TextId::TheArchiveIsDamagedPart).arg(detail);
    case LoadFault::UnsupportedVersion:
        return TextMgr::get(TextId::ThisFormatVersionIsNotSupported).arg(detail);
    case LoadFault::NoFaces:
        return TextMgr::get(TextId::TheFileHoldsNoFaces);
    case LoadFault::ReaderRefused:
        return TextMgr::get(TextId::TheFileCannotBeRead).arg(detail);
    case LoadFault::NoObjData:
        return TextMgr::get(TextId::TheFileHoldsNoObjData);
    case LoadFault::MissingVertices:
        return TextMgr::get(TextId::TheFacesNameMissingVertices).arg(detail);
    case LoadFault::NonFiniteCoordinates:
        return TextMgr::get(TextId::TheFileHoldsNonFiniteCoordinates);
    case LoadFault::NotFound:
        return TextMgr::get(TextId::TheFileIsNotExists);
    case LoadFault::None:
        break;
    }
    // An empty text means that the reader noted no fault; checkRet then falls back to the model
    // manager's reason.
    return QString();
}

} // namespace

template <class Read>
int TaskLoadFile::readFile(Read read)
{
    // Notes left by an earlier file would otherwise be reported against this one.
    graph::model::clearLoadNotes();
    const QString path = m_files.value(m_current);
    // Every reader refuses an empty file, and one that is not there (a
    // path on the command line, a file moved away since it was picked); the
    // user is told which it was.
    const QFileInfo info(path);
    // Stays 1 when the file is missing or empty and the reader is not called. Any value but 0
    // counts as a failure, and 2 is kept for running out of memory.
    int result = 1;
    if (!info.exists())
        graph::model::noteLoadFault(graph::model::LoadFault::NotFound);
    else if (info.isFile() && info.size() == 0)
        graph::model::noteLoadFault(graph::model::LoadFault::EmptyFile);
    else
        result = read();
    // The notes are not taken here, because checkRet still needs the fault in them.
    if (result != 0)
        return result;
    const graph::model::LoadNotes notes = graph::model::takeLoadNotes();
    QStringList missing;
    for (const graph::model::LoadNote& note : notes.warnings) {
        if (note.kind == graph::model::LoadWarning::MissingTexture)
            missing << QString::fromStdString(note.detail);
    }
    // All missing textures of one file make a single warning: the path, the heading, then one
    // texture per line.
    if (!missing.isEmpty()) {
        TES_LOG(warning, "import", "input={} missing_textures={}", info.fileName().toStdString(),
                missing.join(QStringLiteral(", ")).toStdString());
        QMutexLocker locker(&m_warningLock);
        m_warnings << QStringLiteral("%1\n%2\n%3").arg(path, TextMgr::get(TextId::TexturesWereNotFound),
                                                       missing.join(QLatin1Char('\n')));
    }
    return result;
}

QStringList TaskLoadFile::takeWarnings()
{
    QMutexLocker locker(&m_warningLock);
    // Swapping under the lock hands over the texts and empties the member in one step, so a
    // warning added meanwhile is neither lost nor returned twice.
    QStringList warnings;
    warnings.swap(m_warnings);
    return warnings;
}

QStringList TaskLoadFile::takeRefusals()
{
    QMutexLocker locker(&m_warningLock);
    QStringList refusals;
    refusals.swap(m_refusals);
    return refusals;
}

QString TaskLoadFile::takeNotes()
{
    QString reason;
    // A flat or too small model gives the reason that is returned for the error text, while
    // malformed metadata becomes a warning and does not make the load fail.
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

bool TaskLoadFile::checkRet(int result, const QString& modelReason)
{
    if (result == 0)
        return true;
    ++m_failures;
    TaskError error;
    error.code = 6;
    error.text = TextMgr::get(TextId::LoadFileFailed) + QLatin1Char(' ') + m_files.value(m_current);
    // The reader's own fault comes first; the model manager's reason is used when the reader noted
    // none.
    QString reason = faultText(graph::model::takeLoadNotes());
    if (reason.isEmpty())
        reason = modelReason;
    if (!reason.isEmpty()) {
        TES_LOG(warning, "import", "input={} refused={}", QFileInfo(m_files.value(m_current)).fileName().toStdString(),
                reason.toStdString());
        error.text += QLatin1Char('\n') + reason;
    }
    if (result == 2)
        error.text += QLatin1Char('\n') + TextMgr::get(TextId::OutOfMemory);
    {
        // The lock ends before errored is emitted. A directly connected slot that calls
        // takeRefusals would otherwise wait for a mutex its own thread holds.
        QMutexLocker locker(&m_warningLock);
        m_refusals << error.text;
    }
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
        // Takes what follows the last dot: "part.v2.stl" gives "stl", and a name without a dot
        // gives an empty extension.
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        TES_LOG(info, "import", "input={} extension={} bytes={}", name.toStdString(), extension.toStdString(),
                info.exists() ? static_cast<long long>(info.size()) : 0LL);
    }

    const QStringList projects = graph.getProjExtList();
    const QStringList prms = graph.getPrmExtList();
    const QStringList models = graph.getModelExtList() + graph.getSlcExtList();
    // Lower case, so that "PART.STL" matches an entry "stl" in the extension lists.
    const auto kindOf = [](const QString& path) { return QFileInfo(path).suffix().toLower(); };

    std::vector<graph::ModelPtr> runModels;
    m_current = 0;
    {
        // Texts that nobody took after the previous run are dropped here, since a task object is
        // used for many runs.
        QMutexLocker locker(&m_warningLock);
        m_warnings.clear();
        m_refusals.clear();
    }
    m_failures = 0;

    // Only the first file's suffix decides on the batch; each file in it then goes through
    // loadModel.
    if (m_files.size() >= 2 && models.contains(kindOf(m_files.front()))) {
        QStringList loaded;
        std::vector<std::vector<graph::ModelPtr>> lists;
        for (m_current = 0; m_current < m_files.size(); ++m_current) {
            report(-1);
            std::vector<graph::ModelPtr> fileModels;
            const int result = readFile([&] {
                return graph.loadModel(m_files.at(m_current), fileModels, m_autoLayout, true,
                                       &TaskLoadFile::updateCall, this);
            });
            // takeNotes runs as an argument, so the metadata warning is recorded for refused files
            // too.
            if (checkRet(result, takeNotes())) {
                loaded.append(m_files.at(m_current));
                // Copied before the move below, which leaves fileModels without its contents.
                // loaded and lists grow together, so index i means the same file in both.
                runModels.insert(runModels.end(), fileModels.begin(), fileModels.end());
                lists.push_back(std::move(fileModels));
            }
        }
        // The loop leaves the index one past the end: 3 after three files. Setting it back to 2
        // lets later texts name the last file.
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
            // A project ends the run whether or not it loads; the files after it are not read, and
            // loadFinished carries an empty list.
            checkRet(readFile([&] { return graph.loadProj(path, &TaskLoadFile::updateCall, this); }));
            emit loadFinished({});
            return;
        }
        std::vector<graph::ModelPtr> fileModels;
        if (prms.contains(kind)) {
            checkRet(readFile(
                [&] { return graph.loadPrm(path, fileModels, m_autoLayout, &TaskLoadFile::updateCall, this); }));
        } else if (models.contains(kind)) {
            const int result = readFile(
                [&] { return graph.loadModel(path, fileModels, m_autoLayout, false, &TaskLoadFile::updateCall, this); });
            checkRet(result, takeNotes());
        } else {
            // A file of an unknown kind is passed over without counting as a failure.
            continue;
        }
        // Set for a failed read as well. With unknown kinds alone it stays false, which skips the
        // placement call, but loadFinished is still emitted.
        attempted = true;
        runModels.insert(runModels.end(), fileModels.begin(), fileModels.end());
    }
    if (attempted)
        graph.autoPlatformLoadedModel(runModels);
    emit loadFinished(runModels);
}

#include "moc_TaskLoadFile.cpp"
