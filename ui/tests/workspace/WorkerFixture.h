#pragma once

// The general worker in the workspace tests.

#include "task/TaskBase.h"

#include <QString>

#include <atomic>

namespace wstest {

// A task for the general worker that runs until released: the worker is
// busy meanwhile.
class BlockingTask : public TaskBase
{
public:
    void run() override;
    bool isEditModel() override { return true; }
    QString description() override { return QStringLiteral("Blocking"); }
    void release() { m_release = true; }
    bool started() const { return m_started; }

private:
    std::atomic<bool> m_release{false};
    std::atomic<bool> m_started{false};
};

// Starts `task` on the general worker and waits until it runs.
bool startBlocking(BlockingTask& task);
// Releases it and waits until the worker is idle again.
bool finishBlocking(BlockingTask& task);

} // namespace wstest
