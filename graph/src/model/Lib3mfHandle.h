#pragma once
// Internal: ownership of lib3mf 1.8 C-interface objects.

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdio>
#include <string>

namespace graph::model {

class Lib3mfHandle
{
public:
    Lib3mfHandle() = default;
    explicit Lib3mfHandle(NMR::PLib3MFBase* p) : m_p(p) {}
    Lib3mfHandle(const Lib3mfHandle&) = delete;
    Lib3mfHandle& operator=(const Lib3mfHandle&) = delete;
    ~Lib3mfHandle() { reset(); }
    void reset()
    {
        if (m_p) {
            NMR::lib3mf_release(m_p);
            m_p = nullptr;
        }
    }
    NMR::PLib3MFBase* get() const { return m_p; }
    NMR::PLib3MFBase** out()
    {
        reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    NMR::PLib3MFBase* m_p = nullptr;
};

// lib3mf's text for its last error, or its code when it gives no text;
// empty when it gives neither.
inline std::string lib3mfError(NMR::PLib3MFBase* object)
{
    DWORD code = 0;
    LPCSTR message = nullptr;
    if (!object || NMR::lib3mf_getlasterror(object, &code, &message) != LIB3MF_OK)
        return {};
    if (message && *message)
        return message;
    if (code == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "lib3mf error 0x%04x", static_cast<unsigned>(code));
    return text;
}

} // namespace graph::model
