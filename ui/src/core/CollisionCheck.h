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
    // GUI thread: stops for good; false when the thread did not end in time.
    bool exit(int milliseconds);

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
    std::vector<graph::CollisionInfo> inputInfos;
    graph::TrayPtr inputTray;
    QMutex mutex;
    QWaitCondition condition;
};
