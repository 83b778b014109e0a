#pragma once

// One build tray of the project. Exactly one tray of the scene is current.

#include <string>

namespace graph {

class Tray
{
public:
    explicit Tray(const std::string& name) : m_name(name) {}

    const std::string& name() const { return m_name; }
    void setName(const std::string& name);
    bool isCurrent() const { return m_current; }
    // Marks the tray dirty also when the value does not change.
    void setCurrent(bool current);
    int sequence() const { return m_sequence; }
    void setSequence(int sequence) { m_sequence = sequence; }
    bool isDirty() const { return m_dirty; }
    // The base name, then "(n)" for a sequence n above 0.
    std::string fullName() const;

private:
    bool m_current = false;
    std::string m_name;
    bool m_dirty = false;
    int m_sequence = 0;
};

} // namespace graph
