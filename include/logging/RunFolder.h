#pragma once

#include <QString>

namespace tes::log {

// The working folder of one run (a slice, an estimate, a send):
// "<parent>/run-<pid>-<random>", made fresh for the run, so two runs, of one
// program or of two, never share a file. Its owner holds a lock on the file
// ".owner" inside for the life of the object; the lock dies with the
// process, which is how a later start tells leftovers of a dead program from
// the folder of a live one. The folder and everything in it are removed with
// the object.
class RunFolder {
public:
    // `parent` must exist and be private to the user.
    explicit RunFolder(const QString& parent);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString error() const { return m_error; }

    // Removes the run folders in `parent` whose owner is gone (its lock is
    // free, or, before the lock was taken, its process no longer exists);
    // those of live programs stay. Returns how many went.
    static int removeAbandoned(const QString& parent);

private:
    int m_fd = -1;
    QString m_path;
    QString m_error;
};

} // namespace tes::log
