/*
 * Runs the layout of the scene on the general worker and sorts its result into success, kept
 * placement or error. The arguments are plain fields that run reads on the worker, so setArgs
 * belongs before the task is handed over.
 */
#include "task/TaskAutoLayout.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"

#include <graph/EditManager.h>

void TaskAutoLayout::setArgs(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region)
{
    m_spacing = spacing;
    m_pickedOnly = pickedOnly;
    m_method = method;
    m_region = region;
}

QString TaskAutoLayout::description() { return TextMgr::get(TextId::AutoLayout); }

void TaskAutoLayout::updateCall(int percent, void* user)
{
    // The void pointer must come from a TaskAutoLayout pointer, as run passes it; a pointer to one
    // of its bases may hold another address.
    auto* task = static_cast<TaskAutoLayout*>(user);
    TaskStatus status;
    status.percent = percent;
    status.text = task->description();
    emit task->updated(status);
}

void TaskAutoLayout::run()
{
    m_kept = false;
    updateCall(0, this);
    const int result =
        GraphMgr::inst().layoutAllModel(m_spacing, m_pickedOnly, m_method, m_region, &TaskAutoLayout::updateCall, this);
    if (result == 0)
        return;
    // Keeping the old placement is no error; the flag tells the owner.
    if (result == graph::EditManager::kLayoutKept) {
        m_kept = true;
        return;
    }
    TaskError error;
    error.code = 17;
    error.text = TextMgr::get(TextId::SomthingWentWrongDuringAutoLayout);
    if (result == 2)
        error.text += QLatin1Char('\n') + TextMgr::get(TextId::OutOfMemory);
    emit errored(error);
}

#include "moc_TaskAutoLayout.cpp"
