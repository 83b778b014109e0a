#pragma once

// Process-wide instances created on first use and never destroyed. The
// function-local static makes the first creation safe when loaders on worker
// threads and the GUI thread race for it.

namespace graph {

template <typename T>
class Singleton
{
public:
    static T* getInstance()
    {
        static T* const s_instance = new T();
        return s_instance;
    }

    Singleton() = delete;
};

} // namespace graph
