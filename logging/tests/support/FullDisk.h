#pragma once
// A folder on a file system that really runs full, for the tests of savers.
//
// A tmpfs of a few pages mounted over the given folder in a mount namespace
// of a holder process of the test's own ("unshare -Urm", or "unshare -m"
// for root where a user namespace is refused, as in a chroot), reached from
// this process through /proc/<holder>/root. fill() takes every page left,
// so the next write of a new file fails with ENOSPC, as on a full disk.
//
// Where the kernel allows neither, dir() is the folder itself and fill()
// limits the size of every file of this process instead (RLIMIT_FSIZE with
// SIGXFSZ ignored): writes past a few bytes fail with EFBIG. Both refuse a
// file of a few hundred bytes, one that sits whole in a writer's buffer.
// TES_FULL_DISK=limit in the environment takes the fallback anyway.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <sys/resource.h>

namespace tes::test {

class FullDisk
{
public:
    // In a temporary folder of its own.
    FullDisk();
    // `folder`: an existing, empty folder of the test.
    explicit FullDisk(const QString& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether there is a folder at all.
    bool isValid() const { return !m_folder.isEmpty(); }
    // Where the test's files go.
    QString dir() const { return m_dir; }
    QString path(const QString& name) const { return m_dir + QLatin1Char('/') + name; }
    // The tmpfs (ENOSPC, "No space left on device"); else the size limit
    // (EFBIG, "File too large").
    bool isReallyFull() const { return m_holder.state() == QProcess::Running; }
    // The system's words a refused write gives here.
    QString refusal() const;
    // How the folder runs full, for the test's log.
    QString describe() const;
    // The files in dir() (the filler aside), sorted.
    QStringList entries() const;

    // While it lives, no file in dir() can grow by more than about `room`
    // bytes: the tmpfs keeps that many bytes' pages free (none by default),
    // the size limit is `room` bytes (16 by default).
    class Full
    {
    public:
        ~Full();
        Full(const Full&) = delete;
        Full& operator=(const Full&) = delete;

    private:
        friend class FullDisk;
        Full() = default;
        QString m_filler;
        bool m_limited = false;
        rlimit m_saved{};
        void (*m_signal)(int) = nullptr;
    };
    std::unique_ptr<Full> fill(int room = 0) const;

private:
    void start(const QString& folder);
    bool mountIn(const QStringList& unshare);

    std::unique_ptr<QTemporaryDir> m_own;
    QString m_folder;
    QString m_dir;
    QProcess m_holder;
};

} // namespace tes::test
