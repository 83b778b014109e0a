#pragma once

#include "logging/Log.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <memory>

class QLoggingCategory;

namespace tes::log::qt {

// Starts and ends application logging. The program's entry creates one on
// its stack before the Qt application object, with an empty directory: the
// limits then come from the user settings file (group `logging`,
// `general_/logLevel`) and the log goes to ~/.Tessaro/log, or to the private
// temporary folder when that fails. While active, Qt messages go to the log
// and, when asked, so does everything printed on stdout and stderr.
// Destruction stops the capture, shuts the failure store, writes
// "Application logging shutdown" and closes the session.
class Runtime {
public:
    Runtime(const QString& directory, bool captureOutput);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    bool active() const { return m_active; }
    QString errorText() const { return m_errorText; }

private:
    struct Capture;
    std::unique_ptr<Capture> m_capture;
    QtMessageHandler m_previousHandler = nullptr;
    void (*m_previousFilter)(QLoggingCategory*) = nullptr;
    bool m_active = false;
    QString m_errorText;
};

std::filesystem::path path(const QString& text);
QString string(const std::filesystem::path& path);
// The session's log folder, or ~/.Tessaro/log before any session.
QString logDirectory();
// Also re-evaluates Qt categories, so the raw network dump follows the level.
void setLevel(Level level);

} // namespace tes::log::qt
