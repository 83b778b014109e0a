#pragma once

// Carries an exception out of an OpenMP loop: every iteration catches what
// it throws and captures it (the last capture wins); the code that started
// the loop rethrows it afterwards.

#include <exception>
#include <mutex>

namespace Ambrine {

class OmpException {
public:
    // Call from inside a catch block.
    void captureException()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ptr = std::current_exception();
    }
    void rethrow() const
    {
        if (m_ptr)
            std::rethrow_exception(m_ptr);
    }

private:
    std::mutex m_lock;
    std::exception_ptr m_ptr;
};

} // namespace Ambrine
