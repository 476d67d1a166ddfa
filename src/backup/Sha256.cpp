/*
 * SHA-256 through OpenSSL's EVP interface, with the context held as void* and cast back by asCtx.
 * The constructor initialises the context, addData feeds bytes, and hexResult finalises; any
 * OpenSSL failure throws DbError.
 */
#include "backup/Sha256.h"

#include "data/DbError.h"

#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace {

EVP_MD_CTX *asCtx(void *p)
{
    return static_cast<EVP_MD_CTX *>(p);
}

[[noreturn]] void failed()
{
    throw DbError(u"Yedeğin sağlama toplamı (SHA-256) hesaplanamadı."_s);
}

} // namespace

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new())
{
    if (m_ctx && EVP_DigestInit_ex(asCtx(m_ctx), EVP_sha256(), nullptr) == 1)
        return;
    // A constructor that throws runs no destructor, so the context is freed here. EVP_MD_CTX_free
    // accepts null, which also covers a failed allocation.
    EVP_MD_CTX_free(asCtx(m_ctx));
    failed();
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(asCtx(m_ctx));
}

void Sha256::addData(QByteArrayView data)
{
    if (!data.isEmpty() && EVP_DigestUpdate(asCtx(m_ctx), data.data(), size_t(data.size())) != 1)
        failed();
}

QByteArray Sha256::hexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(asCtx(m_ctx), digest, &length) != 1)
        failed();
    // The 32 digest bytes become 64 lower-case hex characters.
    return QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex();
}
