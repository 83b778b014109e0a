/*
 * Connects Qt's messages and logging categories to the application log for as long as an active
 * Runtime lives. The constructor opens a log session, installs the category filter and the message
 * handler, and can start capturing legacy stdout and stderr; the destructor undoes this in a set
 * order. In between, messageHandler gives a Qt message a level and a category and passes it to
 * write. The callbacks are plain functions, so they and setLevel find the bridge's state in the
 * atomics at the top.
 */
#include "logging/QtBridge.h"

#include "QtBridgeDetail.h"
#include "logging/LegacyOutputCapture.h"
#include "logging/PrivateTempDir.h"
#include "logging/SliceFailureStore.h"
#include "logging/SliceJob.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QSysInfo>
#include <QTextCodec>

#include <algorithm>
#include <atomic>

namespace tes::log::qt {

namespace {

using CategoryFilter = QLoggingCategory::CategoryFilter;

std::atomic<bool> s_bridgeActive{false};
std::atomic<CategoryFilter> s_previousCategoryFilter{nullptr};
// Set per thread: a message raised while this thread is already logging is cut off, while other
// threads go on logging.
thread_local bool t_inside = false;

QString userFolder()
{
    return QDir::homePath() + "/.Tessaro";
}

// A missing key gives the fallback. Text that is not an unsigned number, such as "abc" or "-5",
// gives 0, which readSettings then raises to the lower bound.
unsigned readUnsigned(QSettings& settings, const char* key, unsigned fallback)
{
    bool ok = false;
    const unsigned value = settings.value(key, fallback).toString().toUInt(&ok);
    return ok ? value : 0;
}

QString categoryFor(const QMessageLogContext& context)
{
    const QString name = context.category ? QString::fromUtf8(context.category) : QString();
    if (name.isEmpty())
        return "qt";
    if (name != QLatin1String("default"))
        return name;
    // Only the category "default" is resolved by source file name. The tests run in order, so a
    // name holding both "Repair" and "Render" gives "repair".
    const QString file = context.file ? QString::fromUtf8(context.file) : QString();
    if (file.contains("Repair"))
        return "repair";
    if (file.contains("Shader") || file.contains("Render") || file.contains("GraphicsView"))
        return "render";
    return "qt";
}

Level levelFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return Level::debug;
    case QtWarningMsg: return Level::warning;
    case QtCriticalMsg: return Level::error;
    case QtFatalMsg: return Level::fatal;
    default: return Level::info;
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (t_inside) {
        emergency("Recursive Qt log message suppressed.");
        return;
    }
    t_inside = true;
    try {
        static const QString kShaderNoise = QStringLiteral("QGLShader::link: \"No errors.");
        const bool dropped = type != QtCriticalMsg && type != QtFatalMsg && message.startsWith(kShaderNoise);
        if (!dropped) {
            QString text = message;
            const tes::slice::JobPtr job = tes::slice::activeJob();
            if (job && !job->id.isEmpty())
                text = QString("[slice_job_id=%1] ").arg(job->id) + text;
            const Level level = levelFor(type);
            write(level, categoryFor(context).toUtf8().constData(), text.toUtf8().toStdString(),
                  context.file, context.line);
            // Qt ends the program after a fatal message has been handled, so the log must be
            // written out now.
            if (type == QtFatalMsg)
                flush();
        }
    } catch (...) {
        emergency("Unable to process a Qt log message.");
    }
    // Also reached after an exception, because the handlers above swallow it; a flag left set
    // would mute this thread for good.
    t_inside = false;
}

void categoryFilter(QLoggingCategory* category)
{
    // The previous filter runs first, so that the setting for "network.raw" below has the last
    // word.
    if (CategoryFilter previous = s_previousCategoryFilter.load())
        previous(category);
    if (qstrcmp(category->categoryName(), "network.raw") == 0)
        category->setEnabled(QtDebugMsg, level() < Level::info);
}

QString decodeCaptured(const std::string& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QString text = utf8->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    // Leftover bytes of an incomplete character count as invalid too, and the whole line is then
    // decoded again as local 8-bit text.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return QString::fromLocal8Bit(bytes.data(), static_cast<int>(bytes.size()));
    return text;
}

// First attempt in the user folder, then in the private temporary folder.
bool openSession(const QString& directory, Options& options, QString& errorText)
{
    std::string error;
    if (initialize(options, error))
        return true;
    // A directory chosen by the caller is not replaced by a temporary one; its error is reported
    // instead.
    if (!directory.isEmpty()) {
        errorText = QString::fromStdString(error);
        return false;
    }
    // Kept apart because the second attempt reuses error, while the warning below must name the
    // first cause.
    const std::string firstError = error;
    bool opened = false;
    const std::filesystem::path temp = privateTempDir(error);
    if (!temp.empty()) {
        options.directory = temp / "log";
        opened = initialize(options, error);
    }
    // Written after the second attempt, so that it can land in the temporary log if that one
    // opened.
    formatted(Level::warning, "app", __FILE__, __LINE__,
              "Primary log directory unavailable: {}; using temporary log directory", firstError);
    if (!opened)
        errorText = QString::fromStdString(error);
    return opened;
}

} // namespace

namespace detail {

void readSettings(QSettings& settings, Options& options)
{
    options.level = parseLevel(settings.value("general_/logLevel", levelName(Level::info)).toString().toStdString(),
                               Level::info);
    // Limits apply in megabytes, before the conversion to bytes: the fallback of 20 becomes
    // 20971520, and a configured 500 is cut to 100.
    const unsigned fileMb = std::clamp(readUnsigned(settings, "logging/fileSizeMB", 20), 1u, 100u);
    options.maxFileBytes = std::uint64_t(fileMb) * 1048576;
    options.maxFiles = std::clamp(readUnsigned(settings, "logging/maxFiles", 30), 4u, 100u);
    const unsigned totalMb = std::clamp(readUnsigned(settings, "logging/maxTotalMB", 300), 40u, 2048u);
    options.maxTotalBytes = std::uint64_t(totalMb) * 1048576;
    options.retentionDays = std::clamp(readUnsigned(settings, "logging/retentionDays", 7), 1u, 90u);
}

} // namespace detail

struct Runtime::Capture {
    LegacyOutputCapture capture{[](bool isStderr, const std::string& line) { output(isStderr, line); }};

    static void output(bool isStderr, const std::string& line)
    {
        const std::string text = decodeCaptured(line).toUtf8().toStdString();
        if (isStderr)
            write(Level::error, "legacy.stderr", text, nullptr, 0);
        else
            write(Level::info, "legacy.stdout", text, nullptr, 0);
    }
};

Runtime::Runtime(const QString& directory, bool captureOutput)
{
    // A second Runtime stays inactive, so its destructor leaves the hooks of the first one alone.
    if (s_bridgeActive.load()) {
        m_errorText = "Application logging is already initialized.";
        return;
    }
    try {
        Options options;
        const QString base = userFolder();
        options.directory = path(directory.isEmpty() ? base + "/log" : directory);
        // The settings file is read only for the default location; with an explicit directory the
        // options keep their initial limits and level.
        if (directory.isEmpty()) {
            QSettings settings(base + "/config", QSettings::IniFormat);
            detail::readSettings(settings, options);
        }
        if (!openSession(directory, options, m_errorText)) {
            qWarning() << "Tessaro logging is unavailable:" << m_errorText;
            return;
        }
    } catch (...) {
        m_errorText = "Unable to initialize logging.";
        return;
    }
    m_active = true;
    // Qt runs the new filter over the registered categories during this call.
    // s_previousCategoryFilter is still null then, so that pass touches only "network.raw" and
    // leaves other categories as they were.
    m_previousFilter = QLoggingCategory::installFilter(categoryFilter);
    s_previousCategoryFilter.store(m_previousFilter);
    s_bridgeActive.store(true);
    m_previousHandler = qInstallMessageHandler(messageHandler);
    if (captureOutput) {
        m_capture = std::make_unique<Capture>();
        // Capture is optional: if it cannot start, the session goes on without it.
        if (!m_capture->capture.start())
            formatted(Level::warning, "app", __FILE__, __LINE__, "Legacy output capture is unavailable");
    }
    formatted(Level::info, "app", __FILE__, __LINE__, "session={} qt={} os={} architecture={} level={}",
              sessionId(), qVersion(), QSysInfo::prettyProductName().toStdString(),
              QSysInfo::currentCpuArchitecture().toStdString(), levelName(level()));
}

Runtime::~Runtime()
{
    if (!m_active)
        return;
    // Capture stops first, while the log can still take its last lines. The failure store follows
    // before the handler is restored, since its writer may still log warnings. The log itself
    // shuts down last, when Qt messages no longer lead into it.
    if (m_capture) {
        m_capture->capture.stop();
        m_capture.reset();
    }
    tes::slice::shutdownSliceFailureStore();
    formatted(Level::info, "app", __FILE__, __LINE__, "Application logging shutdown");
    qInstallMessageHandler(m_previousHandler);
    s_bridgeActive.store(false);
    QLoggingCategory::installFilter(m_previousFilter);
    s_previousCategoryFilter.store(nullptr);
    shutdown();
}

std::filesystem::path path(const QString& text)
{
    // The text is cut at the first NUL, which a path cannot contain.
    const QByteArray bytes = text.toUtf8();
    return std::filesystem::path(std::string(bytes.constData(), qstrnlen(bytes.constData(), bytes.size())));
}

QString string(const std::filesystem::path& path)
{
    return QString::fromUtf8(path.native().c_str(), static_cast<int>(path.native().size()));
}

QString logDirectory()
{
    const std::filesystem::path dir = directory();
    // Without a session directory this names the default location, which need not exist yet.
    return dir.empty() ? userFolder() + "/log" : string(dir);
}

void setLevel(Level level)
{
    tes::log::setLevel(level);
    // Installing the filter again makes Qt re-evaluate the existing categories against the new
    // level. The returned pointer must not be stored as the previous filter: it is categoryFilter
    // itself, which would then call itself without end.
    if (s_bridgeActive.load())
        QLoggingCategory::installFilter(categoryFilter);
}

} // namespace tes::log::qt
