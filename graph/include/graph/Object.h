#pragma once

// Base of everything in the scene that is drawn and can be picked. A copy
// starts with the default state: visible, clean, detached, no status bits.

#include <cstdint>

#include "graph/Types.h"

namespace graph {

class Object
{
public:
    Object() = default;
    Object(const Object&) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    virtual bool isVisible() const { return m_visible; }
    // needUpdate() comes before the store, so that the hook sees the old value.
    virtual void setVisible(bool visible);
    virtual int status() const { return m_status; }
    virtual void resetStatus(int status);
    // Nothing changes when any of the given bits is already set.
    virtual void setStatus(RenderStatus bits);
    // Nothing changes when none of the given bits is set.
    virtual void unsetStatus(RenderStatus bits);
    virtual bool isDirty() const { return m_dirty; }
    virtual bool isPicked() const { return (m_status & static_cast<int>(RenderStatus::Picked)) != 0; }
    virtual bool isHovered() const { return (m_status & static_cast<int>(RenderStatus::Hovered)) != 0; }
    virtual void clearDirtyFlag() { m_dirty = false; }
    // needResave() fires once per clean-to-dirty change.
    virtual void setDirtyFlag();
    virtual bool isAttached() const { return m_attached; }
    virtual void setAttachFlag(bool attached);
    // The object's appearance changed.
    virtual void needUpdate() {}
    // The object's saved state changed.
    virtual void needResave() {}

private:
    bool m_visible = true;
    bool m_dirty = false;
    bool m_attached = false;
    std::int32_t m_status = 0;
};

} // namespace graph
