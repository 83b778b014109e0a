#pragma once

// The pass figures of every halftoned layer of the run, in order of
// addition; an estimate run writes them as passInfo.json.

#include <cstdint>
#include <mutex>
#include <vector>

class QString;

namespace Ambrine {

struct PassInfo {
    int32_t layerIdx = 0;
    int32_t passCnt = 0;
    int32_t passCnt2 = 0;
    int32_t passLengthIdx = 0;
    std::vector<int64_t> materialCnt; // 8 counters by material code
};

class PassInfoSingleton {
public:
    static PassInfoSingleton& getInstance();

    void add(int layerIdx, int passCnt, int passCnt2, int passLengthIdx, const std::vector<int64_t>& counts);
    void clear();
    std::vector<PassInfo> entries() const;
    // Indented JSON; false when the file cannot be opened.
    bool writeJson(const QString& path) const;

private:
    PassInfoSingleton() = default;
    mutable std::mutex m_mutex;
    std::vector<PassInfo> m_entries;
};

} // namespace Ambrine
