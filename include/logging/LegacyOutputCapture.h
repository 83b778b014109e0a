#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tes::log {

// Redirects file descriptors 1 and 2 into pipes and hands what the process
// and its libraries print to `sink`, line by line (a trailing CR removed;
// lines longer than 4096 bytes come in chunks that never split a UTF-8
// sequence). One reader thread per stream.
class LegacyOutputCapture {
public:
    using Sink = std::function<void(bool isStderr, const std::string& line)>;

    explicit LegacyOutputCapture(Sink sink);
    ~LegacyOutputCapture();
    LegacyOutputCapture(const LegacyOutputCapture&) = delete;
    LegacyOutputCapture& operator=(const LegacyOutputCapture&) = delete;

    // True when both streams are redirected (also when already started).
    bool start();
    // Restores both streams and ends the readers after the last bytes;
    // safe to call repeatedly.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tes::log
