#include "services/update/sha256_digest.h"

#include <QFile>
#include <openssl/evp.h>
#include <stdexcept>

struct Sha256Digest::Context
{
    EVP_MD_CTX *ctx = nullptr;
    bool finished = false;
};

Sha256Digest::Sha256Digest()
    : m_context(std::make_unique<Context>())
{
    m_context->ctx = EVP_MD_CTX_new();
    if (!m_context->ctx || EVP_DigestInit_ex(m_context->ctx, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest could not be initialised");
}

Sha256Digest::~Sha256Digest()
{
    EVP_MD_CTX_free(m_context->ctx);
}

void Sha256Digest::add(const char *data, qint64 size)
{
    if (m_context->finished)
        throw std::logic_error("SHA-256 digest fed after it was finished");
    if (size > 0 && EVP_DigestUpdate(m_context->ctx, data, std::size_t(size)) != 1)
        throw std::runtime_error("SHA-256 digest update failed");
}

QString Sha256Digest::finishHex()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (m_context->finished || EVP_DigestFinal_ex(m_context->ctx, out, &length) != 1)
        throw std::runtime_error("SHA-256 digest could not be finished");
    m_context->finished = true;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(length)).toHex());
}

std::optional<QString> Sha256Digest::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Sha256Digest digest;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        digest.add(block.constData(), read);
    }
    return digest.finishHex();
}
