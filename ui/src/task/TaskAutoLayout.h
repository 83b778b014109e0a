#pragma once

// Arranges all models of the scene, or only the picked ones, on the tray.

#include "task/TaskBase.h"

#include <graph/EditLayout.h>

#include <bramesh/AABB.h>

class TaskAutoLayout : public TaskBase
{
    Q_OBJECT

public:
    void setArgs(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region);

    QString description() override;
    void run() override;

    static void updateCall(int percent, void* user);

private:
    float m_spacing = 0.0f;
    graph::LayoutMethod m_method = graph::LayoutMethod::Region;
    bool m_pickedOnly = false;
    bramesh::AABB m_region = bramesh::AABB::zero;
};
