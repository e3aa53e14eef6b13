#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// SHA-256 through libcrypto (opened with the first digest), fed piece by
// piece, so an installer of any size is hashed while it streams in or from
// disk without being held in memory.
class Sha256Digest
{
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest &) = delete;
    Sha256Digest &operator=(const Sha256Digest &) = delete;

    void add(const char *data, qint64 size);
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    // Lower-case hexadecimal; the digest cannot be fed afterwards.
    QString finishHex();

    // The digest of a whole file, read in blocks; none when it cannot be read.
    static std::optional<QString> ofFile(const QString &path);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
