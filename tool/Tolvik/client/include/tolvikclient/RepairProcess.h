#pragma once

// Starts the repair worker program as a child process, hands it its command
// line, watches its time budget and the caller's cancel flag, turns its
// progress lines into percent and phase callbacks and collects its result.
// Runs on the caller's thread and blocks it until the worker has ended.

#include <functional>
#include <utility>

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include "tolvikclient/RepairOptions.h"

Q_DECLARE_LOGGING_CATEGORY(tesRepairProcessLog)

namespace repairprocess {

struct Result
{
    int code = 9;
    bool cancelled = false;
    bool timedOut = false;
    QByteArray errorOutput;
};

Result run(const QString& program, const QString& inputPath, const QString& outputPath,
           const graph::RepairOptions& options, const std::function<void(int)>& progress);
Result inspect(const QString& program, const QString& inputPath, const QString& outputPath,
               const graph::RepairOptions& options);

// Percent of a worker stage (0 to 6) at a fraction; -1 when invalid.
int stagePercent(unsigned stage, float fraction);

// The budget given to the worker when the options leave it open: a quarter
// of the smaller of three times the available memory and 32 GiB.
unsigned long long defaultMemoryBudget(unsigned long long availableBytes);

namespace detail {
// Replaces the host memory reading (total, available) for tests; an empty
// function restores the real one.
void setHostMemorySource(std::function<std::pair<unsigned long long, unsigned long long>()> source);
} // namespace detail

} // namespace repairprocess
