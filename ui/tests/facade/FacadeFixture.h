#pragma once

// The facade over recording managers. The factory is installed by the test
// program's main before the first use of the facade; every test reads one
// log with the manager calls ("check" for a collision snapshot) and the
// facade's signals ("#name").

#include "RecordingManagers.h"

#include "core/GraphMgr.h"

#include <graph/CollisionInfo.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace facadetest {

// A collision computation that can be held until the test lets it go.
class Gate
{
public:
    void hold()
    {
        std::lock_guard<std::mutex> lock(m);
        open = false;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m);
        ++waiting;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
        --waiting;
    }
    // Waits until a computation is held at the gate.
    bool waitHeld(int ms)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return waiting > 0; });
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    int waiting = 0;
};

class Scene : public graph::RecordingSceneManager
{
public:
    using RecordingSceneManager::RecordingSceneManager;

    // What the snapshot holds: set by the test (GUI thread only).
    std::vector<graph::CollisionInfo> records;
    // Per model: collides in the computed result.
    std::map<graph::ModelPtr, bool> collides;
    // When set: colliding flag per record position (overrides the map).
    std::vector<bool> collidesByIndex;
    std::atomic<QThread*> snapshotThread{nullptr};
    Gate gate;
    std::atomic<int> computations{0};
    graph::TrayPtr current;
    graph::UpdateType pickUpdate = graph::UpdateType::None;
    bramesh::AABB pickBox = bramesh::AABB::zero;

    void collisionModelInfos(std::vector<graph::CollisionInfo>& infos, const graph::SupportBoundary&) override
    {
        m_log.call("collisionModelInfos");
        m_log.note("check");
        snapshotThread = QThread::currentThread();
        infos = records;
    }
    // When set, a check runs on (a long check of large models) until it is
    // asked to stop or `longCheckEnd` is set.
    std::atomic<bool> longCheck{false};
    std::atomic<bool> longCheckEnd{false};
    std::atomic<int> longChecksStopped{0};
    void collisionCheck(std::vector<graph::CollisionInfo>& infos, float gap,
                        const std::function<bool()>& stopped) override
    {
        if (longCheck) {
            ++computations;
            runLong(stopped);
            return;
        }
        collisionCheck(infos, gap);
    }
    void runLong(const std::function<bool()>& stopped)
    {
        while (!longCheckEnd) {
            if (stopped && stopped()) {
                ++longChecksStopped;
                return;
            }
            QThread::msleep(1);
        }
    }
    void collisionCheck(std::vector<graph::CollisionInfo>& infos, float) override
    {
        if (longCheck) {
            ++computations;
            runLong({});
            return;
        }
        ++computations;
        gate.pass();
        for (std::size_t i = 0; i < infos.size(); ++i) {
            graph::CollisionInfo& info = infos[i];
            auto it = collides.find(info.model);
            info.collides = i < collidesByIndex.size() ? bool(collidesByIndex[i])
                                                       : it != collides.end() && it->second;
        }
    }
    graph::TrayPtr getCurrentTray() override { return current; }
    float frameColours[8] = {};
    void setFrameColor(float* first, float* second) override
    {
        RecordingSceneManager::setFrameColor(first, second);
        std::copy(first, first + 4, frameColours);
        std::copy(second, second + 4, frameColours + 4);
    }
    bool pointPick(graph::UpdateType& update, bramesh::AABB& region, int x, int y, bool hover) override
    {
        RecordingSceneManager::pointPick(update, region, x, y, hover);
        update = pickUpdate;
        region = pickBox;
        return m_log.answer<bool>("pointPick");
    }
    bool rectanglePick(graph::UpdateType& update, int x1, int y1, int x2, int y2, bramesh::AABB& region) override
    {
        RecordingSceneManager::rectanglePick(update, x1, y1, x2, y2, region);
        update = pickUpdate;
        region = pickBox;
        return m_log.answer<bool>("rectanglePick");
    }
    bool pickAll(graph::UpdateType& update) override
    {
        RecordingSceneManager::pickAll(update);
        update = pickUpdate;
        return true;
    }
};

class ModelMgr : public graph::RecordingModelManager
{
public:
    using RecordingModelManager::RecordingModelManager;

    // When set, answers loadModel (and may ask the unit question).
    std::function<int(const std::function<bool(const QString&)>&, const QString&)> onLoad;

    int loadModel(std::vector<graph::ModelPtr>& models, bool& isError, const QString& path, brarepair::RepairCB cb,
                  void* user, int startPercent, int finalPercent,
                  std::function<bool(const QString&)> askScaleUp) override
    {
        const int scripted = RecordingModelManager::loadModel(models, isError, path, cb, user, startPercent,
                                                              finalPercent, askScaleUp);
        return onLoad ? onLoad(askScaleUp, path) : scripted;
    }

    // When set, answers repairModelAuto (and may report progress).
    std::function<int(graph::ProgressCallback, void*)> onRepair;

    int repairModelAuto(graph::ModelPtr& model, bramesh::HOLEFIX_MOD mode, float value, int& done,
                        brarepair::RepairCB cb, void* user, graph::RepairOptions options) override
    {
        const int scripted = RecordingModelManager::repairModelAuto(model, mode, value, done, cb, user, options);
        return onRepair ? onRepair(cb, user) : scripted;
    }
};

struct Managers
{
    CallLog log;
    Scene* scene = nullptr;
    graph::RecordingEditManager* edit = nullptr;
    graph::RecordingProjectManager* project = nullptr;
    graph::RecordingMaterialManager* material = nullptr;
    ModelMgr* model = nullptr;
};

Managers& managers();
// Installs the recording factory; call before the first GraphMgr::inst().
void installRecordingFactory();
// Connects every facade signal to the log; once per process.
void recordSignals();

// A progress callback and user data the log names, to see them passed on.
inline void progressCb(int, void*) {}
inline int userData = 0;

// The log lines as one line, to compare with the expected calls.
inline std::string join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) {
        if (!s.empty())
            s += ' ';
        s += l;
    }
    return s;
}

} // namespace facadetest
