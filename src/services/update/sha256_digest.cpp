#include "services/update/sha256_digest.h"

#include <QFile>
#include <QLibrary>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <stdexcept>

namespace {
// libcrypto is opened on the first digest rather than linked: linked, the
// loader maps its megabyte and a half and relocates it before main, at every
// start, for a hash that runs only when an update or a tool is downloaded.
// The TLS backend, when a connection needs it, opens the same library.
struct Crypto
{
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;

    bool complete() const { return ctxNew && ctxFree && sha256 && init && update && final; }
};

template<typename F> void resolve(QLibrary &library, const char *name, F &into)
{
    into = reinterpret_cast<F>(library.resolve(name));
}

const Crypto &crypto()
{
    static const Crypto functions = [] {
        Crypto c;
        // libcrypto.so.3 for OpenSSL 3. Never unloaded: a QLibrary going out
        // of scope leaves the library loaded.
        QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!library.load())
            return c;
        resolve(library, "EVP_MD_CTX_new", c.ctxNew);
        resolve(library, "EVP_MD_CTX_free", c.ctxFree);
        resolve(library, "EVP_sha256", c.sha256);
        resolve(library, "EVP_DigestInit_ex", c.init);
        resolve(library, "EVP_DigestUpdate", c.update);
        resolve(library, "EVP_DigestFinal_ex", c.final);
        return c;
    }();
    return functions;
}
} // namespace

struct Sha256Digest::Context
{
    EVP_MD_CTX *ctx = nullptr;
    bool finished = false;
};

Sha256Digest::Sha256Digest()
    : m_context(std::make_unique<Context>())
{
    const Crypto &c = crypto();
    if (!c.complete())
        throw std::runtime_error("SHA-256 digest could not be initialised: libcrypto did not load");
    m_context->ctx = c.ctxNew();
    if (m_context->ctx && c.init(m_context->ctx, c.sha256(), nullptr) == 1)
        return;
    // A constructor that throws runs no destructor: the context goes here.
    if (m_context->ctx)
        c.ctxFree(m_context->ctx);
    throw std::runtime_error("SHA-256 digest could not be initialised");
}

Sha256Digest::~Sha256Digest()
{
    if (m_context->ctx)
        crypto().ctxFree(m_context->ctx);
}

void Sha256Digest::add(const char *data, qint64 size)
{
    if (m_context->finished)
        throw std::logic_error("SHA-256 digest fed after it was finished");
    if (size > 0 && crypto().update(m_context->ctx, data, std::size_t(size)) != 1)
        throw std::runtime_error("SHA-256 digest update failed");
}

QString Sha256Digest::finishHex()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (m_context->finished || crypto().final(m_context->ctx, out, &length) != 1)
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
