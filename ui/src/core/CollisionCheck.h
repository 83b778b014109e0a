#pragma once

// Background collision check of the current tray. Requests come in bursts
// (one per mouse move of a drag); every request gets a revision and only the
// newest is computed and applied. The snapshot is taken and the result
// applied on the GUI thread, only the pairwise test runs here, on copies.

#include "core/GraphMgr.h"
#include "util/Singleton.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <graph/CollisionInfo.h>

#include <vector>

class CollisionCheck : public QThread, public Singleton<CollisionCheck>
{
    Q_OBJECT
    friend class Singleton<CollisionCheck>;

public:
    ~CollisionCheck() override;

    // Any thread.
    void needCheck();
    // Any thread. The scene is about to change many times over (one load's
    // placement): a check under way and a snapshot waiting are dropped, and
    // nothing is checked until the next needCheck.
    void dropResults();
    // GUI thread: stops for good; false when the thread did not end in time.
    bool exit(int milliseconds);
    // Any thread. Requests made so far, checks the worker started, and
    // whether the newest request has been answered (for the benchmarks and
    // the tests that count the checks of one edit).
    quint64 requestCount();
    quint64 checksStarted();
    bool isAnswered();

signals:
    void checkEnded(quint64 revision, CollisionResult result);

protected:
    void run() override;

private:
    CollisionCheck();
    void prepareCheck(quint64 r);
    void onCheckEnded(quint64 r, const CollisionResult& result);

    bool stopping = false;
    bool pending = false;
    bool checking = false; // the worker is inside the check
    quint64 revision = 0;
    quint64 answered = 0; // revision of the result applied last
    quint64 requests = 0;
    quint64 started = 0;
    std::vector<graph::CollisionInfo> inputInfos;
    graph::TrayPtr inputTray;
    QMutex mutex;
    QWaitCondition condition;
};
