#pragma once

// One process-wide instance per type, created on first use and deliberately
// never destroyed: managers are read from worker threads and static
// destructors until the very end of the process.
template <typename T>
class Singleton
{
public:
    static T& inst()
    {
        static T* instance = new T();
        return *instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};
