#pragma once
// The task workers in the printer tests: started without OpenGL contexts,
// and a slice task that runs until the test lets it end.

#include "task/TaskBase.h"
#include "task/TaskMgr.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace printertest {

// Once per program; later calls do nothing.
inline void startWorkers()
{
    TaskMgr::inst().init(nullptr);
    TaskSliceMgr::inst().init(nullptr);
    TaskSendLayerMgr::inst().init(nullptr);
}

class HeldSliceTask : public TaskSliceBase
{
public:
    QString description() override { return QStringLiteral("Held slice"); }
    void run() override
    {
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::atomic<bool> released{false};
};

} // namespace printertest
