/*
 * Feeds bytes piece by piece into one OpenSSL digest context that the object owns from
 * construction to destruction, so a file can be hashed without being held whole; zero-length
 * pieces are skipped.
 */
#include "SimSha256.h"

#include <openssl/evp.h>

#include <new>

namespace comsim {

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::addData(const char* data, std::size_t size)
{
    if (size > 0)
        EVP_DigestUpdate(m_context, data, size);
}

QByteArray Sha256::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

} // namespace comsim
