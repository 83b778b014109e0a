/*
 * Replaces the process's stdout and stderr with pipes, and one thread per stream cuts what arrives
 * into lines for the sink. start() opens both channels and undoes a partial opening through
 * stop(). stop() first gives both streams back, then wakes and joins the readers, which empty
 * their pipes before they end. The sink runs on the two reader threads, so it can be called for
 * both streams at the same time.
 */
#include "logging/LegacyOutputCapture.h"

#include "logging/Log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tes::log {

namespace {

// Both the size of one read and the longest piece that is delivered in one call.
constexpr std::size_t kChunk = 4096;

bool isContinuation(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b <= 0xBF;
}

} // namespace

struct LegacyOutputCapture::Impl {
    struct Channel {
        // Duplicate of the original stream; -1 tells restore() that there is nothing to give back.
        int saved = -1;
        int readEnd = -1;
        // Written by stop(): a child process that inherited the stream (a web
        // engine helper, a browser the program opened) keeps the pipe open,
        // so the end of the stream never comes by itself.
        int wake[2] = {-1, -1};
        int stream = -1;
        std::FILE* file = nullptr;
        std::thread reader;
    };

    Sink sink;
    Channel channels[2];

    // Exceptions of the sink end here: one that got out would finish the reader loop, and writers
    // would block once the unread pipe was full.
    void deliver(bool isStderr, const std::string& line)
    {
        try {
            sink(isStderr, line);
        } catch (...) {
            emergency("Unable to decode a legacy log line.");
        }
    }

    // Hands out complete lines and over-long chunks from the front of `pending`.
    void drainPending(bool isStderr, std::string& pending)
    {
        for (;;) {
            const std::size_t lf = pending.find('\n');
            // A line of exactly kChunk bytes still goes out whole; a longer one is cut first, even
            // if its LF has already arrived.
            if (lf != std::string::npos && lf <= kChunk) {
                std::string line = pending.substr(0, lf);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                pending.erase(0, lf + 1);
                deliver(isStderr, line);
            } else if (pending.size() > kChunk) {
                // Moves the cut back to the start of a character: if a three-byte one begins at
                // 4095, bytes 4096 and 4097 are continuations and the cut becomes 4095.
                // pending[4096] exists because the size is above kChunk.
                std::size_t cut = kChunk;
                while (cut > 0 && isContinuation(pending[cut]))
                    --cut;
                // Nothing but continuation bytes up to here: a cut of 0 would remove nothing and
                // loop forever.
                if (cut == 0)
                    cut = kChunk;
                deliver(isStderr, pending.substr(0, cut));
                pending.erase(0, cut);
            } else {
                return;
            }
        }
    }

    void read(int index)
    {
        const bool isStderr = index == 1;
        std::string pending;
        try {
            char buffer[kChunk];
            Channel& c = channels[index];
            bool stopping = false;
            for (;;) {
                if (!stopping) {
                    pollfd fds[2] = {{c.readEnd, POLLIN, 0}, {c.wake[0], POLLIN, 0}};
                    const int ready = ::poll(fds, 2, -1);
                    if (ready < 0 && errno == EINTR)
                        continue;
                    if (ready < 0) {
                        emergency("Unable to read legacy output.");
                        break;
                    }
                    if (fds[1].revents != 0) {
                        // What was written before the stop is in the pipe: take it without waiting.
                        stopping = true;
                        ::fcntl(c.readEnd, F_SETFL, ::fcntl(c.readEnd, F_GETFL) | O_NONBLOCK);
                        continue;
                    }
                }
                const ssize_t n = ::read(c.readEnd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                // While stopping, an empty pipe is the end, even if a child still holds its
                // writing side.
                if (n < 0 && stopping && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                if (n < 0)
                    emergency("Unable to read legacy output.");
                if (n <= 0)
                    break;
                pending.append(buffer, static_cast<std::size_t>(n));
                drainPending(isStderr, pending);
            }
            // The last line may have no LF; it is delivered as it is.
            if (!pending.empty())
                deliver(isStderr, pending);
        } catch (...) {
            emergency("Legacy output capture failed.");
        }
    }

    bool open(int index)
    {
        Channel& c = channels[index];
        c.stream = index + 1;
        c.file = index == 0 ? stdout : stderr;
        // Numbers from 3 up keep the duplicate out of the standard descriptors. A closed stream
        // fails here.
        c.saved = ::fcntl(c.stream, F_DUPFD_CLOEXEC, 3);
        if (c.saved < 0)
            return false;
        int fds[2];
        if (::pipe2(c.wake, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        // Text buffered so far belongs to the original target, so it must leave before the
        // descriptor changes.
        std::fflush(c.file);
        if (::dup2(fds[1], c.stream) < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        ::close(fds[1]);
        c.readEnd = fds[0];
        std::setvbuf(c.file, nullptr, _IONBF, 0);
        c.reader = std::thread([this, index] { read(index); });
        return true;
    }

    // Flushes while the stream still leads to the pipe, so that buffered text is captured. A
    // second call does nothing.
    void restore(Channel& c)
    {
        if (c.saved < 0)
            return;
        std::fflush(c.file);
        // If the original can't be put back, closing the stream at least drops this process's
        // writing side of a pipe that is about to lose its reader.
        if (::dup2(c.saved, c.stream) < 0) {
            ::close(c.stream);
            emergency("Unable to restore a legacy output stream.");
        }
        ::close(c.saved);
        c.saved = -1;
    }

    // Also works on a channel that was opened partly or not at all. The join comes before the
    // closing because the reader still uses these descriptors.
    static void finish(Channel& c)
    {
        if (c.reader.joinable()) {
            const char stop = 1;
            while (::write(c.wake[1], &stop, 1) < 0 && errno == EINTR) {
            }
            c.reader.join();
        }
        for (int* fd : {&c.readEnd, &c.wake[0], &c.wake[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};

LegacyOutputCapture::LegacyOutputCapture(Sink sink) : m_impl(std::make_unique<Impl>())
{
    m_impl->sink = std::move(sink);
}

LegacyOutputCapture::~LegacyOutputCapture()
{
    stop();
}

bool LegacyOutputCapture::start()
{
    if (m_impl->channels[0].reader.joinable())
        return true;
    bool ok = false;
    try {
        ok = m_impl->open(0) && m_impl->open(1);
    } catch (...) {
    }
    if (!ok) {
        stop();
        emergency("Unable to capture legacy stdout/stderr.");
    }
    return ok;
}

void LegacyOutputCapture::stop()
{
    // Both streams are restored while both readers still run, since the flush in restore() may
    // need someone to empty the pipe.
    for (auto& c : m_impl->channels)
        m_impl->restore(c);
    for (auto& c : m_impl->channels)
        Impl::finish(c);
}

} // namespace tes::log
