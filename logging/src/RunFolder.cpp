/*
 * Gives a process a run folder of its own and lets other runs clear away those left behind. The
 * constructor makes "run-<pid>-<random>" and holds an exclusive flock on its owner file until the
 * destructor has removed the folder; the system drops the lock if the process dies.
 * removeAbandoned builds on that: a lock it can take has no live holder.
 */
#include "logging/RunFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace tes::log {

namespace {

const char kPrefix[] = "run-";
const char kOwner[] = "/.owner";

// The pid in "run-<pid>-<random>", or 0.
pid_t ownerPid(const QString& name)
{
    // sizeof counts the closing NUL, hence the minus one: "run-4321-aB3xYz" becomes "4321-aB3xYz"
    // and yields 4321.
    const QStringList parts = name.mid(int(sizeof kPrefix) - 1).split(QLatin1Char('-'));
    bool ok = false;
    const long pid = parts.size() == 2 ? parts[0].toLong(&ok) : 0;
    return ok && pid > 0 ? pid_t(pid) : 0;
}

} // namespace

RunFolder::RunFolder(const QString& parent)
{
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + QLatin1String(kPrefix) +
                                           QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    // mkdtemp replaces the X characters in place, so pattern holds the real path from here on.
    if (!::mkdtemp(pattern.data())) {
        m_error = QStringLiteral("cannot create a run folder in %1: %2")
                      .arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QString path = QFile::decodeName(pattern);
    const QByteArray owner = pattern + kOwner;
    // O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock.
    const int fd = ::open(owner.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = QStringLiteral("cannot lock the run folder %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        QDir(path).removeRecursively();
        return;
    }
    m_fd = fd;
    m_path = path;
}

RunFolder::~RunFolder()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a sweeping program never takes it for
    // abandoned half-way.
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

int RunFolder::removeAbandoned(const QString& parent)
{
    int removed = 0;
    const QDir dir(parent);
    const QStringList names = dir.entryList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const pid_t pid = ownerPid(name);
        // A name without a valid pid was not made by the constructor and is left alone.
        if (pid <= 0)
            continue;
        const QString path = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(path + QLatin1String(kOwner)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // kill overwrites errno, so ENOENT has to be tested before it. EPERM from kill means that
        // the process exists, and the folder stays.
        bool abandoned = false;
        if (fd >= 0)
            abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        else
            // Made, but the lock not yet taken: only a gone process is sure.
            abandoned = errno == ENOENT && ::kill(pid, 0) != 0 && errno == ESRCH;
        if (abandoned && QDir(path).removeRecursively())
            ++removed;
        if (fd >= 0)
            ::close(fd);
    }
    return removed;
}

} // namespace tes::log
