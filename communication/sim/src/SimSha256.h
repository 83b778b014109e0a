#pragma once
// SHA-256 of a file as it arrives, through OpenSSL's digest: with the
// processor's SHA instructions it costs a fraction of Qt's portable one,
// and the simulator hashes every byte of an upload between two packets.

#include <QByteArray>

#include <cstddef>

struct evp_md_ctx_st;

namespace comsim {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(const char* data, std::size_t size);
    void addData(const QByteArray& data) { addData(data.constData(), std::size_t(data.size())); }
    // The 32-byte digest; the hash is spent afterwards.
    QByteArray result();

private:
    evp_md_ctx_st* m_context;
};

} // namespace comsim
