#pragma once

// The run's layer store: every layer record of the run, of which a window
// stays in memory while a store thread moves 16-layer blocks of parts to
// MD5-checked files in a private temporary folder and back.
//
// Callers keep every layer they use inside the window they requested with
// set_cached_layer(); layers outside it may be written out at any time.

#include "LayerData.h"

#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <vector>

namespace Ambrine {

class HashCheckBuf;

// Block files of 16 layers: parts of every volume, eleven polygon records.
class LayerFile {
public:
    static void write(std::vector<layer_data_t>& layers, int begin, int end);
    static void read(std::vector<layer_data_t>& layers, int begin, int end);
    // The claimed block folder plus "/" plus the block number.
    static QString get_file_path(int block);
    static void dump_part(HashCheckBuf& buf, const part_data_t& part);
    static void load_part(HashCheckBuf& buf, part_data_t& part);
};

// Claims ".Ambrine<i>" inside `base` (a private per-user folder) for the
// life of the object: the lowest i whose lock file no live process holds.
// A lock held by a process dies with it, so folders of crashed engines are
// reclaimed and their stale block files removed.
class LayerFolderClaim {
public:
    explicit LayerFolderClaim(const QString& base);
    ~LayerFolderClaim();
    LayerFolderClaim(const LayerFolderClaim&) = delete;
    LayerFolderClaim& operator=(const LayerFolderClaim&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    int index() const { return m_index; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    int m_index = -1;
    QString m_path;
    QString m_error;
};

class LayersDataRW {
public:
    explicit LayersDataRW(std::vector<layer_data_t>& layers) : m_layers(layers) {}
    void init(int n);
    static bool need_read(int cb, int ce, int rb, int re) { return ce > re || cb < rb; }
    static bool need_write(int cb, int ce, int rb, int re) { return re - 16 >= ce || cb >= rb + 16; }
    bool read_layer(int lo, int hi, int& b, int& e);
    bool prev_write_layer(int lo, int hi, int& b, int& e, int& block);
    void write_layer(int block);

    static constexpr int block_size = 16;

private:
    int count() const { return static_cast<int>(m_layers.size()); }
    int m_memBegin = 0;
    int m_memEnd = 0;
    std::vector<layer_data_t>& m_layers;
};

class LayersIOThd : public QThread {
public:
    explicit LayersIOThd(std::vector<layer_data_t>& layers) : m_rw(layers) {}
    void init(int n);
    void set_cached_layer(int begin, int end);
    // False when the store thread has ended; throws std::logic_error for a
    // layer outside the requested window.
    bool wait_layer(int i);
    void exit();
    // Waits until the resident window matches the request (or the thread
    // has ended); for tests and benchmarks.
    bool waitSettled(unsigned long timeoutMs);
    void residentWindow(int& begin, int& end);

protected:
    void run() override;

private:
    bool get_cached_layer_and_wait(int& begin, int& end);
    bool hasWork() const;
    void publishReal(int b, int e);

    int m_cachedBegin = 0;
    int m_cachedEnd = 0;
    int m_realBegin = 0;
    int m_realEnd = 0;
    bool m_exitFlag = false;
    bool m_alive = false;
    std::atomic<bool> m_busy{false}; // a round of block I/O is under way
    QReadWriteLock m_windowLock;
    QWaitCondition m_cachedChanged;
    QWaitCondition m_realChanged;
    LayersDataRW m_rw;
};

class LayersData {
public:
    LayersData();
    ~LayersData();
    LayersData(const LayersData&) = delete;
    LayersData& operator=(const LayersData&) = delete;

    void init(int n);
    int size() const { return static_cast<int>(m_layers.size()); }
    void set_cached_layer(int begin, int end);
    layer_data_t& operator[](int i);
    const layer_data_t& operator[](int i) const;

    bool waitSettled(unsigned long timeoutMs) { return m_thread.waitSettled(timeoutMs); }
    void residentWindow(int& begin, int& end) { m_thread.residentWindow(begin, end); }

    int cache_margin = 1000;

private:
    std::vector<layer_data_t> m_layers;
    mutable LayersIOThd m_thread;
};

} // namespace Ambrine
