#pragma once
// Process-wide instance created on first use and never destroyed. Creation
// takes no lock: the GUI thread creates the link's singletons at start-up,
// before any other thread uses them.

namespace com {

template <typename T>
class Singleton {
public:
    static T* inst()
    {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }

protected:
    Singleton() = default;

private:
    static inline T* s_instance = nullptr;
};

} // namespace com
