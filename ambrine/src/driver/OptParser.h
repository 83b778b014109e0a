#pragma once

// The engine's command line and its entry: options into opt_data_t, the run
// through the driver, and every failure into an error line and exit status.

#include <QCommandLineParser>

#include <stdexcept>
#include <vector>

class QCoreApplication;

namespace Ambrine {

struct opt_data_t;
struct opt_model_t;

// The command-line reader itself rejected the command line (unknown option,
// missing value): exit status 1.
class CommandLineRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OptParser {
public:
    OptParser();
    // True when the driver is to run; false after -H or -V. Throws
    // CommandLineRejected, or std::runtime_error after printing
    // "ambrine_error: PARSE_OPTION_FAILED".
    bool parse(opt_data_t& options, const QStringList& arguments);
    static void parse_models_path(const QString& value, std::vector<opt_model_t>& models);
    [[noreturn]] static void throw_exception(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    QCommandLineParser m_parser;
};

// Sets the core-file size limit to unlimited where the process may.
void runCrashHandler();

// The whole program: 0 on success and after -H/-V, 255 on a failed run or
// bad options, 1 when the command-line reader rejects the command line.
int runEngine(int argc, char** argv);

} // namespace Ambrine
