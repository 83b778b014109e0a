/*
 * Turns the command line into one engine run and the run's outcome into an exit status. runEngine
 * prepares the process, lets OptParser fill opt_data_t, points the log and Qt's messages at their
 * places and hands the options to the slicing driver. Parsing reports bad input by throwing, and
 * the handlers at the end of runEngine map each kind of exception to an output line and a return
 * value. The log can open only after parsing, since its folder is one of the options.
 */
#include "driver/OptParser.h"

#include "driver/AmbrineInst.h"
#include "color/OmpTeam.h"
#include "color/SystemLimits.h"
#include "driver/OmpStartGuard.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include "common/Variant.h"

#include <QCoreApplication>
#include <QThread>

#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>
#include <thread>

namespace Ambrine {

namespace {

// The constructor registers every row under its name and parse() looks the options up by the same
// strings, so a renamed row needs its lookup renamed too.
struct OptionSpec {
    const char* name;
    const char* help;
    bool takesValue;
};

constexpr OptionSpec kOptions[] = {
    {"H", "print the help information and exit", false},
    {"V", "print version and exit", false},
    {"C", "config file path", true},
    {"M", "model specify", true},
    {"X", "prx file path", true},
    {"vdb", "vdb json file path", true},
    {"rgb", "RGB ICC profile file path", true},
    {"cmyk", "CMYK ICC profile file path", true},
    {"table", "tone table file path", true},
    {"colorbin", "rgb to cmyk table bin file path", true},
    {"O", "output directory path", true},
};

} // namespace

OptParser::OptParser()
{
    // With Qt's default parsing a one-letter name follows one dash and a longer name needs two:
    // "-C file" but "--rgb file".
    for (const OptionSpec& o : kOptions) {
        if (std::strcmp(o.name, "H") == 0)
            m_parser.addOption(QCommandLineOption(QStringList{"H", "h", "help"}, o.help)); // the usual spellings too
        else if (o.takesValue)
            m_parser.addOption(QCommandLineOption(o.name, o.help, o.name));
        else
            m_parser.addOption(QCommandLineOption(o.name, o.help));
    }
}

bool OptParser::parse(opt_data_t& options, const QStringList& arguments)
{
    // QCommandLineParser::parse reports a failure where process() would print it and end the
    // program, so the exit status stays with runEngine.
    if (!m_parser.parse(arguments))
        throw CommandLineRejected(m_parser.errorText().toLocal8Bit().toStdString());
    // Help and version are answered before the required options are checked, so "-H" alone
    // succeeds.
    if (m_parser.isSet("H")) {
        PrintMgr::printf("%s\n", m_parser.helpText().toLocal8Bit().constData());
        return false;
    }
    if (m_parser.isSet("V")) {
        PrintMgr::printf("Ambrine vesion: %s\n", QString::asprintf("%d.%d.%d", 1, 6, 0).toLatin1().constData());
        return false;
    }
    const QStringList configs = m_parser.values("C");
    if (!configs.isEmpty())
        options.configPath = configs.last();
    // The models of every -M are collected, while for the options with a single path the last
    // value given counts.
    for (const QString& value : m_parser.values("M"))
        parse_models_path(value, options.models);
    options.prxPath = m_parser.value("X");
    options.rgbPath = m_parser.value("rgb");
    options.cmykPath = m_parser.value("cmyk");
    options.tablePath = m_parser.value("table");
    options.colorbinPath = m_parser.value("colorbin");
    options.vdbPath = m_parser.value("vdb");
    options.outputDir = m_parser.value("O");
    // -C and --vdb may be left out; the other paths are required, and models may come from -M or
    // from -X.
    if (options.rgbPath.isEmpty())
        throw_exception("not specify any RGB ICC profile file.\n");
    if (options.cmykPath.isEmpty())
        throw_exception("not specify any CMYK ICC profile file.\n");
    if (options.tablePath.isEmpty())
        throw_exception("not specify any tonetable file.\n");
    if (options.colorbinPath.isEmpty())
        throw_exception("not specify any colorbin file.\n");
    if (options.models.empty() && options.prxPath.isEmpty())
        throw_exception("not specify any models.\n");
    if (options.outputDir.isEmpty())
        throw_exception("not specify any output.\n");
    return true;
}

// Splits "file:a.stl*file:b.stl" into two models with the paths a.stl and b.stl. Empty parts are
// kept, so an empty value or a trailing "*" gives an item without the prefix and is refused.
void OptParser::parse_models_path(const QString& value, std::vector<opt_model_t>& models)
{
    for (const QString& item : value.split("*", Qt::KeepEmptyParts, Qt::CaseSensitive)) {
        if (!item.startsWith("file:", Qt::CaseSensitive))
            throw_exception("unrecognised model option: %s\n", item.toLocal8Bit().constData());
        opt_model_t model;
        model.path = item.mid(5);
        model.type = 0;
        model.format = 0;
        model.surfaceColor = QColor(Qt::blue);
        model.backgroundColor = 6;
        model.infillColor = 6;
        models.push_back(model);
    }
}

// Prints the marker line at once and leaves the message to the exception, which runEngine's
// std::exception handler prints after it. Text past 1023 characters is cut.
void OptParser::throw_exception(const char* format, ...)
{
    PrintMgr::printf("ambrine_error: PARSE_OPTION_FAILED\n");
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    throw std::runtime_error(buf);
}

void runCrashHandler()
{
    // Raising the hard limit needs privilege; the soft limit alone may then
    // still rise to the hard one.
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_CORE, &limit) != 0 && getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
    }
}

int runEngine(int argc, char** argv)
{
    runCrashHandler();
    std::srand(0);
    // The main thread's team starts before any other thread of the run, on
    // the cores the process may run on.
    setUpOmpRuntime();
    // With 8 allowed cores the team gets 7 threads; with 1 core it still gets 1.
    useOmpThreads(std::max(1, limits::allowedCores() - 1));
    setProcessVariant(Variant::Engine);
    PrintMgr::install_hooks();
    try {
        QCoreApplication app(argc, argv);
        opt_data_t options;
        OptParser parser;
        if (!parser.parse(options, QCoreApplication::arguments()))
            return 0;
        // Lines printed before this call reach stdout only. The result is not checked, so the run
        // goes on when the log cannot be opened.
        PrintMgr::set_log_dir(options.outputDir);
        PrintMgr::write_logf("main thread: %p\n", static_cast<void*>(QThread::currentThreadId()));
        // Installed once the log is open, because print_qt_msg writes to the log alone and earlier
        // messages would be dropped there.
        qInstallMessageHandler(print_qt_msg);
        OmpStartGuard::setOutputFolder(options.outputDir);
        AmbrineInst().do_slice(options, nullptr, nullptr);
        return 0;
    } catch (const CommandLineRejected& e) {
        // This handler must stay ahead of the one for std::exception, which is a base of
        // CommandLineRejected and would return -1 instead of 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::bad_alloc& e) {
        PrintMgr::printf("ambrine_error: BAD_ALLOC\n");
        // A stage the limits could not hold says what it needed.
        if (dynamic_cast<const limits::OutOfRoom*>(&e))
            PrintMgr::printf("%s\n", e.what());
        return -1;
    } catch (const std::system_error& e) {
        // A thread the system refused: out of memory (its stack) or threads,
        // which the caller tells the user as memory that ran out.
        if (limits::isOutOfResources(e))
            PrintMgr::printf("ambrine_error: BAD_ALLOC\n");
        // std::ios_base::failure is a std::system_error, so a failed stream read that gets this
        // far is printed here and not by the next handler.
        PrintMgr::printf("%s\n", e.what());
        return -1;
    } catch (const std::exception& e) {
        PrintMgr::printf("%s\n", e.what());
        return -1;
    } catch (...) {
        PrintMgr::printf("unknown exception\n");
        return -1;
    }
}

} // namespace Ambrine
