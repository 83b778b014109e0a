#pragma once

// Two of the cores this test may use, kept busy by CPU hogs for the
// object's life, and programs started pinned to the same two cores: the
// load of a small, busy CI machine, where start-up and exit races show.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sched.h>

#include <memory>
#include <vector>

namespace uitest {

class LoadedCores
{
public:
    explicit LoadedCores(int hogs = 4)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        QStringList picked;
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE && picked.size() < 2; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                    picked << QString::number(cpu);
        m_cores = picked.isEmpty() ? QStringLiteral("0") : picked.join(QLatin1Char(','));
        for (int i = 0; i < hogs; ++i) {
            auto hog = std::make_unique<QProcess>();
            // At the lowest priority the hogs take every idle moment of the
            // two cores, so the program under test is preempted as on a busy
            // machine, but they barely slow a test ctest runs beside this one.
            hog->start(QStringLiteral("nice"),
                       {QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("taskset"), QStringLiteral("-c"),
                        m_cores, QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (hog->waitForStarted(60000))
                m_hogs.push_back(std::move(hog));
        }
    }
    ~LoadedCores()
    {
        for (auto& hog : m_hogs) {
            hog->kill();
            hog->waitForFinished(60000);
        }
    }
    LoadedCores(const LoadedCores&) = delete;
    LoadedCores& operator=(const LoadedCores&) = delete;

    const QString& cores() const { return m_cores; }
    int hogs() const { return static_cast<int>(m_hogs.size()); }
    // Starts the program on the loaded cores.
    void start(QProcess& process, const QString& program, const QStringList& arguments) const
    {
        process.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), m_cores, program} + arguments);
    }

private:
    QString m_cores;
    std::vector<std::unique_ptr<QProcess>> m_hogs;
};

} // namespace uitest
