/*
 * Gathers one record per add call behind a mutex and turns the list into JSON on request. The
 * arrays written are parallel: index i of each belongs to the i-th record added. Writing works on
 * a copy of the list, so other threads can keep adding meanwhile.
 */
#include "color/PassInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace Ambrine {

PassInfoSingleton& PassInfoSingleton::getInstance()
{
    static PassInfoSingleton instance;
    return instance;
}

void PassInfoSingleton::add(int layerIdx, int passCnt, int passCnt2, int passLengthIdx,
                            const std::vector<int64_t>& counts)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({layerIdx, passCnt, passCnt2, passLengthIdx, counts});
}

void PassInfoSingleton::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::vector<PassInfo> PassInfoSingleton::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

bool PassInfoSingleton::writeJson(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // entries() takes m_mutex, which is not recursive, so the lock must not be held here.
    const std::vector<PassInfo> list = entries();
    std::printf("pass info size: %zu\n", list.size());
    QJsonArray layerIdx, passCnt, passCnt2, passLengthIdx, counts[8];
    for (const PassInfo& e : list) {
        layerIdx.append(e.layerIdx);
        passCnt.append(e.passCnt);
        passCnt2.append(e.passCnt2);
        passLengthIdx.append(e.passLengthIdx);
        // Counter 0 gets no key below, so the loop starts at 1. A record with fewer than 8
        // counters gives 0 for the rest, which keeps the arrays equally long.
        for (int k = 1; k < 8; ++k)
            counts[k].append(qint64(size_t(k) < e.materialCnt.size() ? e.materialCnt[size_t(k)] : 0));
    }
    QJsonObject root;
    root["layerCnt"] = int(list.size());
    root["layerIdx"] = layerIdx;
    root["passCnt"] = passCnt;
    root["passCnt2"] = passCnt2;
    root["passLengthIdx"] = passLengthIdx;
    root["sCnt"] = counts[1];
    root["cCnt"] = counts[2];
    root["mCnt"] = counts[3];
    root["yCnt"] = counts[4];
    root["kCnt"] = counts[5];
    root["wCnt"] = counts[6];
    root["tCnt"] = counts[7];
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QFile buffers, so a full disk may show only at the flush.
    return file.write(text) == text.size() && file.flush();
}

} // namespace Ambrine
