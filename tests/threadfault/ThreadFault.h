#pragma once
// For tests that run a program with chosen thread starts failing: the
// environment that preloads the fault library (its path the test target's
// TES_THREAD_FAULT_LIB), and how many starts a run made.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace threadfault {

// "NAME=value" entries: the starts asked for from the file whose name holds
// `from` fail from the `at`'th on (0: none fails); with `log`, each counted
// start is noted in that file.
inline QStringList environment(const QString& from, long at, const QString& log = {})
{
    QStringList env{QStringLiteral("LD_PRELOAD=" TES_THREAD_FAULT_LIB), QStringLiteral("TES_THREAD_FAULT_FROM=") + from,
                    QStringLiteral("TES_THREAD_FAULT_AT=%1").arg(at)};
    if (!log.isEmpty())
        env << QStringLiteral("TES_THREAD_FAULT_LOG=") + log;
    return env;
}

// "NAME=value" entries that hold the run to `live` threads at once, as a
// thread limit of the system does.
inline QStringList threadLimit(long live)
{
    return {QStringLiteral("LD_PRELOAD=" TES_THREAD_FAULT_LIB), QStringLiteral("TES_THREAD_FAULT_LIVE=%1").arg(live)};
}

// A log file in `folder` for the starts from `from`.
inline QString logIn(const QString& folder, QString from)
{
    return QDir(folder).filePath(from.replace(QLatin1Char('/'), QLatin1Char('-')));
}

inline long startsIn(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? long(file.readAll().count('\n')) : 0L;
}

} // namespace threadfault
