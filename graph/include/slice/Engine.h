#pragma once

#include "slice/SliceParamPath.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Ambrine {

// The engine client's own failure: a code and a message.
class Exception : public std::runtime_error {
public:
    Exception(std::int32_t code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    std::int32_t code() const { return m_code; }

private:
    std::int32_t m_code;
};

// Front end through which the main program slices: one blocking slice() per
// job, progress mapped into [rangeBegin, rangeEnd] of the caller's scale, a
// stop request from any thread.
class Engine {
public:
    using Callback = void (*)(int percent, void* user);

    Engine() = default;
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // 0 success; 1 refused or stopped; 3 the engine did not start; 4 to 9 an
    // engine error code; -1 any other failure.
    virtual int slice(const SliceParamPath& paths) = 0;
    virtual int terminal();
    virtual int pause();
    virtual int resume();
    virtual void setUserData(void* user);
    virtual void setCallback(Callback callback);
    virtual bool isTerminal() const;
    virtual void setCallback(Callback callback, void* user, int begin, int end);

protected:
    std::atomic<bool> m_terminated{false};
    bool m_paused = false;
    Callback m_callback = nullptr;
    void* m_userData = nullptr;
    std::int32_t m_rangeBegin = 0;
    std::int32_t m_rangeEnd = 100;
};

} // namespace Ambrine
