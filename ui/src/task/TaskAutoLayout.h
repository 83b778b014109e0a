#pragma once

// Arranges all models of the scene, or only the picked ones, on the tray.

#include "task/TaskBase.h"

#include <graph/EditLayout.h>

#include <bramesh/AABB.h>

#include <atomic>

class TaskAutoLayout : public TaskBase
{
    Q_OBJECT

public:
    void setArgs(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region);

    QString description() override;
    void run() override;

    static void updateCall(int percent, void* user);
    // Whether the last run moved nothing because its layout would have left
    // fewer models on the tray than stood there; reading clears it, so the
    // owner tells the user once. Read after the task stopped.
    bool takeKeptPlacement() { return m_kept.exchange(false); }

private:
    std::atomic<bool> m_kept{false};
    float m_spacing = 0.0f;
    graph::LayoutMethod m_method = graph::LayoutMethod::Region;
    bool m_pickedOnly = false;
    bramesh::AABB m_region = bramesh::AABB::zero;
};
