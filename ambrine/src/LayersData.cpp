/*
 * Keeps a window of layers in memory and moves the parts of the others to files, one block of
 * layers at a time. set_cached_layer states which layers are wanted; a worker thread reads missing
 * blocks, writes out unneeded ones and publishes the window that is really resident, while
 * operator[] blocks until its layer lies inside. The wanted window, the resident window and the
 * thread's flags share one lock. A layer must be inside the wanted window before it is accessed,
 * and a failure in the thread surfaces as an exception at the next access.
 */
#include "LayersData.h"

#include "EngineHooks.h"
#include "HashCheckBuf.h"

#include "logging/PrivateTempDir.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace Ambrine {

// ---------------------------------------------------------------- folder claim

LayerFolderClaim::LayerFolderClaim(const QString& base)
{
    // Tries numbered folders until one can be locked, so several engines can share one base
    // folder. On failure the error text is set and no descriptor is kept.
    if (base.isEmpty()) {
        m_error = QStringLiteral("no private temporary folder");
        return;
    }
    for (int i = 0; i < 4096; ++i) {
        const QString dir = QStringLiteral("%1/.Ambrine%2").arg(base).arg(i);
        const QByteArray lockPath = (dir + QStringLiteral(".lock")).toLocal8Bit();
        // The lock file lies beside the folder, so emptying the folder does not touch it.
        // O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock;
        // O_NOFOLLOW refuses a symbolic link in its place.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        // Non-blocking, so a folder in use is skipped instead of waited for. The kernel drops the
        // lock when its process ends, even after a crash, which makes the folder available again.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // Ours now; whatever lies in the folder belongs to an engine that died.
        QDir d(dir);
        if (d.exists()) {
            for (const QString& f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
                d.remove(f);
        } else if (!QDir().mkdir(dir)) {
            ::close(fd);
            m_error = QStringLiteral("cannot create ") + dir;
            return;
        }
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_fd = fd;
        m_index = i;
        m_path = dir;
        return;
    }
    m_error = QStringLiteral("no free layer folder in ") + base;
}

LayerFolderClaim::~LayerFolderClaim()
{
    // Closing the descriptor releases the lock; the folder and the lock file stay on disk.
    if (m_fd >= 0)
        ::close(m_fd);
}

// ---------------------------------------------------------------- block files

namespace {

// One buffer serves both write and read, so the two must not run at the same time.
HashCheckBuf& sharedBuffer()
{
    static HashCheckBuf s_hashCheckBuf;
    return s_hashCheckBuf;
}

// Writes the bytes of the value as they lie in memory. Reader and writer must name the same type,
// which is why calls spell out int32_t where the value is a size_t.
template <class T>
void put(HashCheckBuf& buf, T v)
{
    buf.dump(&v, sizeof v);
}

template <class T>
T get(HashCheckBuf& buf)
{
    T v;
    buf.load(&v, sizeof v);
    return v;
}

} // namespace

QString LayerFile::get_file_path(int block)
{
    static std::unique_ptr<LayerFolderClaim> s_claim;
    static std::once_flag s_once;
    // The folder is claimed on first use and kept for the whole process. If that failed, each
    // later call throws with the same error.
    std::call_once(s_once, [] {
        QString error;
        const QString base = tes::log::privateTempPath(&error);
        s_claim = std::make_unique<LayerFolderClaim>(base);
    });
    if (!s_claim->isValid())
        throw std::runtime_error("layer folder unavailable: " + s_claim->error().toStdString());
    return s_claim->path() + QLatin1Char('/') + QString::number(block);
}

// Writes a fixed sequence of polygon types: a path count, the box, then each path as a point count
// and its x, y pairs. A single triangle takes 4 + 16 + 4 + 24 = 48 bytes. The uppers links are
// pointers and are not written, so a part read back starts without them.
void LayerFile::dump_part(HashCheckBuf& buf, const part_data_t& part)
{
    for (int k = 0; k < kPartPolyTypeCount; ++k) {
        const poly_data_t* poly = part.polys.find(static_cast<part_poly_type_t>(k));
        if (!poly) {
            // Absent is kept apart from a count of 0, because the crafts take an existing but
            // empty entry as finished work.
            put<int32_t>(buf, -1);
            continue;
        }
        put<int32_t>(buf, static_cast<int32_t>(poly->paths.size()));
        const int32_t box[4] = {poly->box.minX, poly->box.minY, poly->box.maxX, poly->box.maxY};
        buf.dump(box, sizeof box);
        for (const Path& path : poly->paths) {
            put<int32_t>(buf, static_cast<int32_t>(path.size()));
            std::vector<int32_t> xy(path.size() * 2);
            for (size_t p = 0; p < path.size(); ++p) {
                // Coordinates are stored in 32 bits and must fit that range.
                xy[2 * p] = static_cast<int32_t>(path[p].X);
                xy[2 * p + 1] = static_cast<int32_t>(path[p].Y);
            }
            buf.dump(xy.data(), xy.size() * sizeof(int32_t));
        }
    }
}

void LayerFile::load_part(HashCheckBuf& buf, part_data_t& part)
{
    for (int k = 0; k < kPartPolyTypeCount; ++k) {
        const int32_t count = get<int32_t>(buf);
        if (count < 0)
            continue;
        poly_data_t& poly = part.polys.insert(static_cast<part_poly_type_t>(k), poly_data_t{});
        int32_t box[4];
        buf.load(box, sizeof box);
        poly.box = {box[0], box[1], box[2], box[3]};
        poly.paths.resize(static_cast<size_t>(count));
        for (Path& path : poly.paths) {
            const int32_t n = get<int32_t>(buf);
            if (n < 0)
                throw std::runtime_error("load buffer out of range.");
            std::vector<int32_t> xy(static_cast<size_t>(n) * 2);
            buf.load(xy.data(), xy.size() * sizeof(int32_t));
            path.resize(static_cast<size_t>(n));
            for (int32_t p = 0; p < n; ++p)
                path[p] = ClipperLib::IntPoint(xy[2 * p], xy[2 * p + 1]);
        }
    }
}

// Only the parts leave memory; the volumes with their type and box stay. read walks the same
// volumes to refill them, so their number and order must not change in between.
void LayerFile::write(std::vector<layer_data_t>& layers, int begin, int end)
{
    HashCheckBuf& buf = sharedBuffer();
    buf.clear();
    for (int l = begin; l < end; ++l) {
        for (volume_data_t& v : layers[l].volumes) {
            put<int32_t>(buf, static_cast<int32_t>(v.parts.size()));
            for (const part_data_t& part : v.parts)
                dump_part(buf, part);
            // The swap gives the memory back; clear() would keep the capacity allocated.
            std::vector<part_data_t>().swap(v.parts);
        }
    }
    buf.writeToFile(get_file_path(begin));
}

void LayerFile::read(std::vector<layer_data_t>& layers, int begin, int end)
{
    HashCheckBuf& buf = sharedBuffer();
    const QString path = get_file_path(begin);
    buf.readFromFile(path);
    for (int l = begin; l < end; ++l) {
        for (volume_data_t& v : layers[l].volumes) {
            const int32_t count = get<int32_t>(buf);
            if (count < 0)
                throw std::runtime_error("load buffer out of range.");
            v.parts.clear();
            v.parts.resize(static_cast<size_t>(count));
            for (part_data_t& part : v.parts)
                load_part(buf, part);
        }
    }
    // The file is used once: after loading, memory holds the valid copy, and a later write creates
    // the file again.
    QFile::remove(path);
}

// ---------------------------------------------------------------- block window

void LayersDataRW::init(int n)
{
    m_memBegin = 0;
    // Rounded up to whole blocks: 10 layers in blocks of 4 give 12. Uses of the end as a layer
    // index therefore clip it to count().
    m_memEnd = (n + block_size - 1) / block_size * block_size;
}

// Loads at most one block per call, the lower side first, and reports the window held afterwards.
// A larger gap closes over several rounds of the thread loop.
bool LayersDataRW::read_layer(int lo, int hi, int& b, int& e)
{
    bool read = false;
    if (lo < m_memBegin) {
        const int old = m_memBegin;
        m_memBegin -= block_size;
        LayerFile::read(m_layers, m_memBegin, std::min(old, count()));
        read = true;
    } else if (hi > m_memEnd) {
        LayerFile::read(m_layers, m_memEnd, std::min(m_memEnd + block_size, count()));
        m_memEnd += block_size;
        read = true;
    }
    b = m_memBegin;
    e = std::min(m_memEnd, count());
    return read;
}

// Chooses a block that lies wholly outside the wanted range and takes it out of the window, but
// does not write it, so that the caller can publish the smaller window first. With blocks of 4, a
// window from 0 to 12 and lo at 5, block 0 is chosen and the window starts at 4.
bool LayersDataRW::prev_write_layer(int lo, int hi, int& b, int& e, int& block)
{
    bool chosen = false;
    if (lo >= m_memBegin + block_size) {
        block = m_memBegin;
        m_memBegin += block_size;
        chosen = true;
    } else if (m_memEnd - block_size >= hi) {
        m_memEnd -= block_size;
        block = m_memEnd;
        chosen = true;
    }
    b = m_memBegin;
    e = std::min(m_memEnd, count());
    return chosen;
}

void LayersDataRW::write_layer(int block)
{
    LayerFile::write(m_layers, block, std::min(block + block_size, count()));
}

// ---------------------------------------------------------------- store thread

void LayersIOThd::init(int n)
{
    {
        QWriteLocker lock(&m_windowLock);
        m_cachedBegin = m_realBegin = 0;
        m_cachedEnd = m_realEnd = n;
        m_alive = true;
    }
    // The windows and flags are set before the thread starts, since its loop reads them at once.
    m_rw.init(n);
    start();
}

void LayersIOThd::set_cached_layer(int begin, int end)
{
    QWriteLocker lock(&m_windowLock);
    m_cachedBegin = begin;
    m_cachedEnd = end;
    m_cachedChanged.wakeAll();
}

// Returns true once the layer is resident and false when the thread has ended, even if the layer
// is in memory.
bool LayersIOThd::wait_layer(int i)
{
    QReadLocker lock(&m_windowLock);
    // The thread loads only what the wanted window asks for, so waiting for an index outside it
    // might never end.
    if (i < m_cachedBegin || i >= m_cachedEnd)
        throw std::logic_error("LayersIOThd::wait_layer, invalid layer index.");
    while (m_alive && (i < m_realBegin || i >= m_realEnd))
        m_realChanged.wait(&m_windowLock, 1000);
    return m_alive;
}

void LayersIOThd::exit()
{
    {
        QWriteLocker lock(&m_windowLock);
        m_exitFlag = true;
        m_cachedChanged.wakeAll();
    }
    // Waits after the lock is released, because the thread needs that lock to see the flag and
    // finish.
    wait();
}

bool LayersIOThd::hasWork() const
{
    return LayersDataRW::need_read(m_cachedBegin, m_cachedEnd, m_realBegin, m_realEnd) ||
           LayersDataRW::need_write(m_cachedBegin, m_cachedEnd, m_realBegin, m_realEnd);
}

// The timeout applies to each wait, not to the whole call. False means either a timeout or an
// ended thread.
bool LayersIOThd::waitSettled(unsigned long timeoutMs)
{
    QReadLocker lock(&m_windowLock);
    // The busy flag covers the time in which the smaller window is already published but its block
    // is still being written.
    while (m_alive && (hasWork() || m_busy)) {
        if (!m_realChanged.wait(&m_windowLock, timeoutMs))
            return false;
    }
    return m_alive;
}

void LayersIOThd::residentWindow(int& begin, int& end)
{
    QReadLocker lock(&m_windowLock);
    begin = m_realBegin;
    end = m_realEnd;
}

// True hands a copy of the wanted window to the caller. False means exit or a wake-up, after which
// the loop in run checks everything again.
bool LayersIOThd::get_cached_layer_and_wait(int& begin, int& end)
{
    QReadLocker lock(&m_windowLock);
    if (m_exitFlag)
        return false;
    if (hasWork()) {
        m_busy = true;
        begin = m_cachedBegin;
        end = m_cachedEnd;
        return true;
    }
    // The test for work and the start of the wait happen under one lock, so a request made in
    // between cannot be missed.
    m_cachedChanged.wait(&m_windowLock);
    return false;
}

void LayersIOThd::publishReal(int b, int e)
{
    QWriteLocker lock(&m_windowLock);
    m_realBegin = b;
    m_realEnd = e;
    m_realChanged.wakeAll();
}

// Each round handles at most one read and one write and then fetches the wanted window again, so a
// changed request takes effect after a block or two instead of after the whole move.
void LayersIOThd::run()
{
    engineLogf("io thread: %p\n", static_cast<void*>(QThread::currentThreadId()));
    try {
        while (true) {
            {
                QReadLocker lock(&m_windowLock);
                if (m_exitFlag)
                    break;
            }
            int lo = 0;
            int hi = 0;
            if (!get_cached_layer_and_wait(lo, hi))
                continue;
            int b = 0;
            int e = 0;
            if (m_rw.read_layer(lo, hi, b, e))
                publishReal(b, e); // widened only once the data is in memory
            int block = 0;
            if (m_rw.prev_write_layer(lo, hi, b, e, block)) {
                publishReal(b, e); // narrowed before the block is written and freed
                m_rw.write_layer(block);
            }
            QWriteLocker lock(&m_windowLock);
            m_busy = false;
            // Wakes waitSettled as well, which may have seen the last published window while the
            // thread was still busy.
            m_realChanged.wakeAll();
        }
    } catch (const std::exception& ex) {
        enginePrintf("%s\n", ex.what());
    } catch (...) {
        enginePrintf("unknown exception\n");
    }
    QWriteLocker lock(&m_windowLock);
    // Reached on exit and after an exception alike. Without the flag and the wake-up, callers in
    // wait_layer would wait forever for a thread that is gone.
    m_alive = false;
    m_busy = false;
    m_realChanged.wakeAll();
}

// ---------------------------------------------------------------- store

LayersData::LayersData() : m_thread(m_layers) {}

LayersData::~LayersData()
{
    // Joins the thread before the layers it works on are destroyed.
    m_thread.exit();
}

void LayersData::init(int n)
{
    // A store that already has layers ignores further calls. The vector gets its size before the
    // thread starts, as the thread works on it directly.
    if (!m_layers.empty())
        return;
    if (n > 0)
        m_layers.resize(static_cast<size_t>(n));
    m_thread.init(n);
}

void LayersData::set_cached_layer(int begin, int end)
{
    const int lo = std::max(begin - cache_margin, 0);
    // Clamped to the existing layers and never below lo. With a margin of 2 and 10 layers, a
    // request from 3 to 9 becomes 1 to 10.
    const int hi = std::max(lo, std::min(end + cache_margin, size()));
    m_thread.set_cached_layer(lo, hi);
}

// May block while the layer is read from disk. An index outside the wanted window throws
// std::logic_error from wait_layer.
layer_data_t& LayersData::operator[](int i)
{
    if (!m_thread.wait_layer(i))
        throw std::runtime_error("LayersData::operator[], IO thread failed.");
    return m_layers[static_cast<size_t>(i)];
}

const layer_data_t& LayersData::operator[](int i) const
{
    if (!m_thread.wait_layer(i))
        throw std::runtime_error("LayersData::operator[], IO thread failed.");
    return m_layers[static_cast<size_t>(i)];
}

} // namespace Ambrine
