#pragma once

// Stands for a download the web page makes itself, so that it shows in the
// status bar, can be stopped and keeps other general tasks out meanwhile.

#include "task/TaskBase.h"

#include <atomic>

class TaskWebDownloadFile : public TaskBase
{
    Q_OBJECT

public:
    // Before each download: percent 0, neither finished nor aborted.
    void setArgs();
    void setPercent(int percent);
    // Set when the download ends, whatever its outcome.
    void setFinished(bool finished);

    void abort() override;
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;

    static void updateCall(int percent, void* user);

private:
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_percent{0};
};
