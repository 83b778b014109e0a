/*
 * Setters that compare with the current state first, so a repeated flag or value raises no second
 * needUpdate or needResave.
 */
#include "graph/Object.h"

namespace graph {

void Object::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    needUpdate();
    m_visible = visible;
}

void Object::resetStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    needUpdate();
}

void Object::setStatus(RenderStatus bits)
{
    const int b = static_cast<int>(bits);
    // Returns if even one bit of the mask is set, so pass one flag per call.
    if ((m_status & b) != 0)
        return;
    m_status |= b;
    needUpdate();
}

void Object::unsetStatus(RenderStatus bits)
{
    const int b = static_cast<int>(bits);
    if ((m_status & b) == 0)
        return;
    m_status &= ~b;
    needUpdate();
}

void Object::setDirtyFlag()
{
    // While m_dirty stays true, further calls request nothing.
    if (m_dirty)
        return;
    m_dirty = true;
    needResave();
}

void Object::setAttachFlag(bool attached)
{
    if (attached == m_attached)
        return;
    m_attached = attached;
    needResave();
    needUpdate();
}

} // namespace graph
