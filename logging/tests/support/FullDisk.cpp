#include "FullDisk.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tes::test {

namespace {

constexpr long kTmpfsMagic = 0x01021994;
const char* const kFiller = ".filler";
// Room for the earlier files of a test; the filler takes the rest.
const char* const kSize = "size=256k";

} // namespace

FullDisk::FullDisk() : m_own(std::make_unique<QTemporaryDir>())
{
    start(m_own->isValid() ? m_own->path() : QString());
}

FullDisk::FullDisk(const QString& folder)
{
    start(folder);
}

void FullDisk::start(const QString& folder)
{
    // Canonical: an absolute link on the way would be followed from this
    // process's root, outside the holder's namespace.
    m_folder = folder.isEmpty() ? QString() : QDir(folder).canonicalPath();
    m_dir = m_folder;
    // TES_FULL_DISK=limit takes the fallback where a namespace would work.
    if (m_folder.isEmpty() || qgetenv("TES_FULL_DISK") == "limit")
        return;
    if (!mountIn({QStringLiteral("-Urm")}) && ::geteuid() == 0)
        mountIn({QStringLiteral("-m")});
}

FullDisk::~FullDisk()
{
    if (m_holder.state() != QProcess::NotRunning) {
        // The holder ends when its input closes; the namespace goes with it.
        m_holder.closeWriteChannel();
        if (!m_holder.waitForFinished(10000)) {
            m_holder.kill();
            m_holder.waitForFinished(10000);
        }
    }
}

bool FullDisk::mountIn(const QStringList& unshare)
{
    // The mount's propagation is private (unshare's default with -m): the
    // tmpfs is seen only through the holder.
    const QString script =
        QStringLiteral("mount -t tmpfs -o %1,mode=0777 tessaro-full \"$0\" && echo ready && exec cat >/dev/null")
            .arg(QLatin1String(kSize));
    m_holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_holder.start(QStringLiteral("unshare"), unshare + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script, m_folder});
    bool ready = m_holder.waitForStarted(10000);
    while (ready && !m_holder.canReadLine() && m_holder.state() == QProcess::Running)
        ready = m_holder.waitForReadyRead(30000);
    if (ready && m_holder.readLine().trimmed() == "ready") {
        const QString seen = QStringLiteral("/proc/%1/root%2").arg(m_holder.processId()).arg(m_folder);
        struct statfs fs {};
        if (::statfs(QFile::encodeName(seen).constData(), &fs) == 0 && fs.f_type == kTmpfsMagic) {
            m_dir = seen;
            return true;
        }
    }
    m_holder.closeWriteChannel();
    if (!m_holder.waitForFinished(10000)) {
        m_holder.kill();
        m_holder.waitForFinished(10000);
    }
    m_dir = m_folder;
    return false;
}

QString FullDisk::refusal() const
{
    return qt_error_string(isReallyFull() ? ENOSPC : EFBIG);
}

QString FullDisk::describe() const
{
    return isReallyFull() ? QStringLiteral("a full tmpfs at %1").arg(m_dir)
                          : QStringLiteral("a file size limit in %1 (no mount namespace here)").arg(m_dir);
}

QStringList FullDisk::entries() const
{
    QStringList names = QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    names.removeAll(QLatin1String(kFiller));
    return names;
}

std::unique_ptr<FullDisk::Full> FullDisk::fill(int room) const
{
    std::unique_ptr<Full> full(new Full);
    if (isReallyFull()) {
        full->m_filler = path(QLatin1String(kFiller));
        const QByteArray name = QFile::encodeName(full->m_filler);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Pages while they last, then bytes: tmpfs gives no more once
            // its last page is used.
            static const char page[4096] = {};
            for (std::size_t step : {sizeof page, std::size_t(1)})
                while (::write(fd, page, step) == static_cast<ssize_t>(step)) {
                }
            const off_t pages = (room + off_t(sizeof page) - 1) / off_t(sizeof page);
            const off_t size = ::lseek(fd, 0, SEEK_END);
            if (pages > 0 && ::ftruncate(fd, std::max<off_t>(0, size - pages * off_t(sizeof page))) != 0)
                std::perror("full disk: filler");
            ::close(fd);
        }
        return full;
    }
    full->m_signal = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &full->m_saved);
    rlimit small = full->m_saved;
    small.rlim_cur = room > 0 ? rlim_t(room) : 16;
    full->m_limited = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    return full;
}

FullDisk::Full::~Full()
{
    if (!m_filler.isEmpty())
        QFile::remove(m_filler);
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
}

} // namespace tes::test
