#pragma once
// Network namespaces made by the tests: the discovery ports are fixed,
// so each scan runs where no other test (or other checkout) can answer.
// Each namespace is held by a process of its own ("unshare --net") and
// entered with nsenter: nothing needs the named-namespace folder /run/netns
// and the mounts "ip netns" makes there, which a container or chroot whose
// root is no mount point cannot make.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <unistd.h>

namespace comtest {

inline bool runProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(20000))
        return false;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline QByteArray netNamespaceOf(const QString& pid)
{
    char target[128] = {};
    const QByteArray link = QStringLiteral("/proc/%1/ns/net").arg(pid).toLocal8Bit();
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

// A namespace with only its own loopback, alive as long as its holder.
class HeldNamespace {
public:
    bool make()
    {
        m_holder.start(QStringLiteral("unshare"), {"--net", "--", "sleep", "600"});
        if (!m_holder.waitForStarted(10000))
            return false;
        // unshare enters the new namespace before it starts sleep: wait for that.
        const QByteArray ours = netNamespaceOf(QStringLiteral("self"));
        QElapsedTimer timer;
        timer.start();
        while (netNamespaceOf(pid()) == ours || netNamespaceOf(pid()).isEmpty()) {
            if (timer.elapsed() > 10000 || m_holder.state() != QProcess::Running)
                return false;
            QThread::msleep(5);
        }
        return ip({"link", "set", "lo", "up"});
    }
    ~HeldNamespace()
    {
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished(5000);
        }
    }
    QString pid() const { return QString::number(m_holder.processId()); }
    // nsenter's arguments that run a program inside.
    QStringList enter() const { return {"-t", pid(), "-n", "--"}; }
    bool ip(const QStringList& args) const { return runProgram(QStringLiteral("nsenter"), enter() + QStringList{QStringLiteral("ip")} + args); }

private:
    QProcess m_holder;
};

// Runs this test program inside `ns` with only `filter` selected and
// `innerVariable` set; true when the inner test passed.
inline bool runInside(const HeldNamespace& ns, const char* innerVariable, const QString& filter, QByteArray& output,
                      const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(innerVariable), QStringLiteral("1"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("nsenter"),
                ns.enter() + QStringList{QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    if (!inner.waitForFinished(60000))
        return false;
    output = inner.readAll();
    return inner.exitCode() == 0 && output.contains("[  PASSED  ] 1 test");
}

// Two namespaces joined by a veth pair: the scanner's (a) and the printer's (b).
struct Namespaces {
    HeldNamespace a;
    HeldNamespace b;

    bool make()
    {
        return a.make() && b.make()
               && runProgram(QStringLiteral("ip"), {"link", "add", "veth-a", "netns", a.pid(), "type", "veth", "peer",
                                                    "name", "veth-b", "netns", b.pid()})
               && a.ip({"addr", "add", "10.77.0.1/24", "broadcast", "10.77.0.255", "dev", "veth-a"})
               && b.ip({"addr", "add", "10.77.0.2/24", "broadcast", "10.77.0.255", "dev", "veth-b"})
               && a.ip({"link", "set", "veth-a", "up"}) && b.ip({"link", "set", "veth-b", "up"})
               && b.ip({"route", "add", "224.0.0.0/4", "dev", "veth-b"});
    }
};

} // namespace comtest
