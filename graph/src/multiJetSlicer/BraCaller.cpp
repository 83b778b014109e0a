/*
 * Builds the engine's command line and environment, then turns its text output into progress,
 * result and error fields. start passes both lists to startProcess, which calls beginParseProgress
 * before the child runs. Captured lines then reach parseProgress one at a time, which picks a
 * parser by prefix. The fields it fills are the ones Caller::isRunning copies out, so a poll sees
 * whatever the last drained lines set.
 */
#include "slice/BraCaller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcessEnvironment>

#include <algorithm>

namespace Ambrine {

namespace Utils {
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QDir::separator() + name;
}
} // namespace Utils

namespace {

// The text after the line's last ':', trimmed.
QByteArray lineValue(const QByteArray& line)
{
    // Without a ':' lastIndexOf gives -1, so mid(0) returns the whole line. "slice: 45/180" gives
    // "45/180"; with several colons only the last piece survives.
    return line.mid(line.lastIndexOf(':') + 1).trimmed();
}

// Decimal; anything that is not a number reads as 0.
qint64 toNumber(const QByteArray& field)
{
    bool ok = false;
    const qint64 value = field.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString resourceFolder(const SliceParamPath& paths)
{
    // A folder given by the job wins; otherwise the path is taken relative to the executable, not
    // to the current folder, and cleanPath folds the "..".
    if (!paths.resourceDir.isEmpty())
        return paths.resourceDir;
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../Resources/engine"));
}

} // namespace

QStringList BraCaller::engineArguments(const SliceParamPath& paths)
{
    const QString resources = resourceFolder(paths);
    QString cmyk = Utils::joinPath(resources, "cmyk.icc");
    // Only the .icc name is tested; the .icm name is passed on even if that file does not exist
    // either.
    if (!QFile::exists(cmyk))
        cmyk = Utils::joinPath(resources, "cmyk.icm");
    return {"-X",      paths.jobFile,
            "-O",      paths.outputDir,
            "--rgb",   Utils::joinPath(resources, "rgb.icm"),
            "--cmyk",  cmyk,
            "--table", Utils::joinPath(resources, "toneTable.txt"),
            "--colorbin", Utils::joinPath(resources, "rgb_cmyk.bin"),
            "--vdb",   paths.imageListJson};
}

QStringList BraCaller::engineEnvironment(const QString& pathDir, const QString& workDir)
{
    // The list handed to setEnvironment replaces the child's whole environment, so it has to start
    // from a full copy of this process's variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = environment.value("PATH");
    // An empty PATH entry would search the current folder; add the separator
    // only between two real entries.
    if (!pathDir.isEmpty())
        environment.insert("PATH", path.isEmpty() ? pathDir : pathDir + QLatin1Char(':') + path);
    // The engine's OpenMP threads otherwise spin between its many short
    // parallel loops, each burning a core the other layers could use. A
    // policy the user set is kept.
    if (!environment.contains("OMP_WAIT_POLICY"))
        environment.insert("OMP_WAIT_POLICY", "passive");
    // The engine's layer blocks then lie in the run's folder and go with it,
    // even when the engine is killed.
    if (!workDir.isEmpty())
        environment.insert("TMPDIR", workDir);
    return environment.toStringList();
}

int BraCaller::start(const SliceParamPath& paths)
{
    const QStringList arguments = engineArguments(paths);
    qCInfo(tesSliceProcessLog()) << "ambrine starting:" << paths.enginePath << arguments;
    return startProcess(paths.enginePath, arguments, engineEnvironment(paths.pathDir, paths.workDir));
}

void BraCaller::beginParseProgress()
{
    // The base call resets the fields of the previous run, so the parsers below start from empty
    // results and a layer count of 0.
    Caller::beginParseProgress();
    m_layerTimer.start();
}

void BraCaller::parseProgress(const QByteArray& line)
{
    if (line.isEmpty())
        return;
    const QByteArray value = lineValue(line);
    // The prefixes exclude each other, because each includes its ':'; a line therefore enters at
    // most one of these branches, and a line with no known prefix changes nothing.
    if (line.startsWith("CMYKWTSResult:")) {
        const QList<QByteArray> fields = value.split('-');
        m_cmykwtsResult.clear();
        // Extra fields are dropped and a short line gives a short list. BraEngine::monitorSlice
        // takes the list over only when it has exactly 7 entries.
        for (int i = 0; i < std::min<int>(fields.size(), 7); ++i)
            m_cmykwtsResult.push_back(toNumber(fields[i]));
    }
    if (line.startsWith("ChannelTotals:")) {
        // The count comes from the child's output, so it is clamped before it sizes memory; a
        // negative or unreadable count becomes 0. resize keeps values already present and fills
        // new channels with 0.
        const qint64 count = std::clamp<qint64>(toNumber(value), 0, kMaxChannels);
        m_channelResult.resize(static_cast<std::size_t>(count), 0);
    }
    if (line.startsWith("ChannelResult:")) {
        const QList<QByteArray> fields = value.split('-');
        // ChannelTotals has to come first: while the list is empty, n is 0 and the line has no
        // effect. After a total of 4, "10-20-30" gives 10, 20, 30 and leaves the fourth channel as
        // it was.
        const std::size_t n = std::min<std::size_t>(m_channelResult.size(), fields.size());
        for (std::size_t i = 0; i < n; ++i)
            m_channelResult[i] = static_cast<std::int32_t>(toNumber(fields[static_cast<int>(i)]));
    }
    if (line.startsWith("ChannelIntervalResult:")) {
        const QList<QByteArray> fields = value.split('-');
        m_channelIntervalResult.clear();
        // Unlike the channel list, this one is sized by the line itself, up to kMaxIntervals, and
        // replaced as a whole.
        const int n = std::min<int>(fields.size(), kMaxIntervals);
        m_channelIntervalResult.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            m_channelIntervalResult.push_back(static_cast<std::int32_t>(toNumber(fields[i])));
    }
    if (line.startsWith("slice:"))
        parseSlice(value);
    if (line.startsWith("ambrine_error:"))
        parseEngineError(value);
}

void BraCaller::parseSlice(const QByteArray& value)
{
    // split returns at least one field even for empty text, so first and last always exist.
    // "45/180" gives 45 * 100 / 180 = 25 percent; a value without '/' is read as both current and
    // total.
    const QList<QByteArray> fields = value.split('/');
    const auto current = static_cast<std::int32_t>(toNumber(fields.first()));
    const auto total = static_cast<std::int32_t>(toNumber(fields.last()));
    // A layer count of 0 has no meaningful percentage; keep 0 rather than NaN.
    m_percent = total > 0 ? static_cast<float>(current) * 100.0f / static_cast<float>(total) : 0.0f;
    m_currentLayer = current;
    m_totalLayers = total;
    // The last layer ends a timing span; restarting the timer lets a further count in the same run
    // be timed by itself.
    if (current == total) {
        qDebug() << "finished:" << m_layerTimer.elapsed();
        m_layerTimer.start();
    }
}

void BraCaller::parseEngineError(const QByteArray& value)
{
    const QString code = QString::fromLocal8Bit(value.constData());
    // Set before the failure record so that the record carries the code. The child is not stopped
    // here; BraEngine::slice returns this value once the process has ended abnormally.
    m_sliceReturnValue = getUnnormalReturn(code);
    tes::slice::failure(m_job, QStringLiteral("slice"), QStringLiteral("ENGINE_REPORTED_ERROR"),
                        QJsonObject{{"name", "ambrine"},
                                    {"engine_error", code},
                                    {"return_code", m_sliceReturnValue},
                                    {"current_layer", m_currentLayer.load()},
                                    {"total_layers", m_totalLayers.load()}});
    qCWarning(tesSliceProcessLog()) << "ambrine reported error:" << code;
}

int BraCaller::getUnnormalReturn(const QString& code)
{
    static const std::pair<const char*, int> kCodes[] = {
        {"LOAD_CONFIG_FAILED", 4}, {"LOAD_MODEL_FAILED", 5},  {"BAD_ALLOC", 6},
        {"CONVERT_CMYK_FAILED", 7}, {"SAVE_TZL_FAILED", 8}, {"PARSE_OPTION_FAILED", 9},
    };
    for (const auto& [text, value] : kCodes) {
        if (code == QLatin1String(text))
            return value;
    }
    // An unknown text gives -1, the same value beginParseProgress sets before any error is
    // reported.
    return -1;
}

} // namespace Ambrine
