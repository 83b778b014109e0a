#include "core/CollisionCheck.h"

#include <graph/VoxelCollision.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

namespace {

bool sameRecord(const graph::CollisionInfo& a, const graph::CollisionInfo& b)
{
    const auto sameBox = [](const bramesh::AABB& x, const bramesh::AABB& y) {
        return x.min.x == y.min.x && x.min.y == y.min.y && x.min.z == y.min.z && x.max.x == y.max.x &&
               x.max.y == y.max.y && x.max.z == y.max.z;
    };
    if (a.model != b.model || a.useCheckBox != b.useCheckBox || !sameBox(a.box, b.box) ||
        !sameBox(a.checkBox, b.checkBox))
        return false;
    for (int i = 0; i < 16; ++i) {
        if (!(a.transform.m[i / 4][i % 4] == b.transform.m[i / 4][i % 4]))
            return false;
    }
    return true;
}

bool sameSnapshot(const std::vector<graph::CollisionInfo>& a, const std::vector<graph::CollisionInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameRecord(a[i], b[i]))
            return false;
    }
    return true;
}

CollisionCheck* s_check = nullptr;

// Every exit through the application object (the program's ordered shutdown
// waits only briefly, test programs not at all) lets a running check end
// before the process tears down what the check reads.
constexpr int kExitStopMs = 30000;
void stopAtExit()
{
    if (s_check)
        s_check->exit(kExitStopMs);
}

} // namespace

CollisionCheck::CollisionCheck()
{
    s_check = this;
    qAddPostRoutine(stopAtExit);
    // Queued slots and posted snapshots must run on the GUI thread whoever
    // asked first.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    qRegisterMetaType<CollisionResult>("CollisionResult");
    connect(this, &CollisionCheck::checkEnded, this, &CollisionCheck::onCheckEnded, Qt::QueuedConnection);
    start(QThread::InheritPriority);
}

CollisionCheck::~CollisionCheck()
{
    {
        QMutexLocker lock(&mutex);
        stopping = true;
        ++revision;
        condition.wakeAll();
    }
    wait();
    inputInfos.clear();
    inputTray.reset();
}

void CollisionCheck::needCheck()
{
    quint64 r = 0;
    {
        QMutexLocker lock(&mutex);
        if (stopping)
            return;
        r = ++revision;
        ++requests;
        pending = false;
    }
    if (QThread::currentThread() == thread())
        prepareCheck(r);
    else
        QMetaObject::invokeMethod(this, [this, r] { prepareCheck(r); }, Qt::QueuedConnection);
}

void CollisionCheck::dropResults()
{
    QMutexLocker lock(&mutex);
    if (stopping)
        return;
    ++revision;
    pending = false;
}

bool CollisionCheck::exit(int milliseconds)
{
    {
        QMutexLocker lock(&mutex);
        stopping = true;
        ++revision;
        condition.wakeAll();
        // Cuts a voxelisation under way; the check itself asks for the stop
        // between its steps. Under the lock, so the flag is never left set
        // once the check is over.
        if (checking) {
            if (const auto checker = graph::voxelCollision())
                checker->setForceStop(true);
        }
    }
    return wait(QDeadlineTimer(milliseconds));
}

quint64 CollisionCheck::requestCount()
{
    QMutexLocker lock(&mutex);
    return requests;
}

quint64 CollisionCheck::checksStarted()
{
    QMutexLocker lock(&mutex);
    return started;
}

bool CollisionCheck::isAnswered()
{
    QMutexLocker lock(&mutex);
    return answered == revision;
}

void CollisionCheck::prepareCheck(quint64 r)
{
    {
        QMutexLocker lock(&mutex);
        if (stopping || r != revision)
            return;
    }
    std::vector<graph::CollisionInfo> snapshot;
    GraphMgr::inst().collisionModelInfos(snapshot);
    graph::TrayPtr tray = GraphMgr::inst().getCurrentTray();

    CollisionResult immediate;
    bool direct = false;
    {
        QMutexLocker lock(&mutex);
        if (stopping || r != revision)
            return;
        direct = snapshot.size() < 2;
        for (const graph::CollisionInfo& info : snapshot) {
            if (direct)
                immediate[info.model] = false;
        }
        inputInfos = std::move(snapshot);
        inputTray = std::move(tray);
        pending = !direct;
        if (pending)
            condition.wakeAll();
    }
    // Zero or one model never collides: answer here, without the worker.
    if (direct)
        onCheckEnded(r, immediate);
}

void CollisionCheck::run()
{
    for (;;) {
        std::vector<graph::CollisionInfo> work;
        quint64 r = 0;
        {
            QMutexLocker lock(&mutex);
            while (!stopping && !pending)
                condition.wait(&mutex);
            if (stopping)
                return;
            work = inputInfos;
            r = revision;
            pending = false;
            checking = true;
            ++started;
        }
        // A check of models of millions of triangles takes seconds; the
        // shutdown must not wait for one nobody will see, nor a newer
        // request (the scene has changed since) for one whose result would
        // be dropped.
        GraphMgr::inst().collisionCheck(work, [this, r] {
            QMutexLocker lock(&mutex);
            return stopping || revision != r;
        });
        CollisionResult result;
        for (const graph::CollisionInfo& info : work)
            result[info.model] = info.collides; // a later record of the same model wins
        {
            QMutexLocker lock(&mutex);
            checking = false;
            if (stopping) {
                if (const auto checker = graph::voxelCollision())
                    checker->setForceStop(false);
                return;
            }
            if (revision != r)
                continue;
        }
        emit checkEnded(r, result);
    }
}

void CollisionCheck::onCheckEnded(quint64 r, const CollisionResult& result)
{
    std::vector<graph::CollisionInfo> input;
    graph::TrayPtr tray;
    {
        QMutexLocker lock(&mutex);
        if (stopping || r != revision)
            return;
        input = inputInfos;
        tray = inputTray;
    }
    std::vector<graph::CollisionInfo> fresh;
    GraphMgr::inst().collisionModelInfos(fresh);
    if (GraphMgr::inst().getCurrentTray() != tray || !sameSnapshot(fresh, input)) {
        needCheck();
        return;
    }
    {
        QMutexLocker lock(&mutex);
        if (stopping || r != revision)
            return;
        GraphMgr::inst().applyModelCollision(result);
        answered = r;
    }
    GraphMgr::inst().notifyModelCollision(result);
}

#include "moc_CollisionCheck.cpp"
