#pragma once

#include "models/bound_artifact.h"
#include "utils/document_format_detector.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

class DioClient;

// A failure of the document service that carries a sentence to show.
class DocumentIoException : public std::exception
{
public:
    explicit DocumentIoException(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The write lease is held by another editor (HTTP 409 on the lease).
class WriteLeaseLockedException : public DocumentIoException
{
public:
    using DocumentIoException::DocumentIoException;
};

struct WriteLease
{
    QString leaseToken;
    std::optional<QDateTime> expiresAt;
};

// The server side of one open document with a save address: the hash the
// server must still hold for the next save to succeed, and the write lease.
struct DocumentEditSession
{
    QString backendArtifactId;
    std::optional<QString> contentHash;
    std::optional<QString> leaseToken;
    // The server's words when another editor holds the lease.
    std::optional<QString> lockedBy;
    // False until the first lease request has finished, whatever its outcome.
    bool leaseSettled = false;
};

// The stateless gateway between the open documents and the service:
// downloads, the write lease, saves with the expected hash, versions,
// conversion, conversation bindings, and local files. Paths beginning with
// "/" are on the main API host; ids are sent as single path segments.
namespace ArtifactIO {

// The user's token goes only with a service path ("/x") or an absolute
// address on the API origin itself (scheme, host and port); storage links
// never get it. Failures name the host, never the whole address.
QCoro::Task<QByteArray> fetchUrl(
    DioClient *client, QString url, bool skipAuth = false, bool suppressErrorToast = false);
// The host an error text names for an address ("unknown" when it has none):
// a signed link's path and query are its key and stay out of messages.
QString hostForMessage(const QString &url);
bool isSameHost(const QString &url);

// POST /documents/{id}/write-lease. 409: WriteLeaseLockedException.
QCoro::Task<WriteLease> acquireWriteLease(DioClient *client, QString fileId);
// DELETE with the token; never fails.
QCoro::Task<void> releaseWriteLease(DioClient *client, QString fileId, QString leaseToken);

// PUT of exactly these bytes to the save address, with the lease token and
// the expected hash when known; sent once. Returns the new content hash.
// 409: StaleDocumentException; other failures DocumentIoException.
QCoro::Task<std::optional<QString>> saveBytes(DioClient *client, QString saveUrl, QByteArray bytes,
    DocumentFormat format, std::optional<QString> expectedHash, std::optional<QString> leaseToken);

// The hash a document's server copy has when it holds exactly these bytes:
// lower-case hexadecimal SHA-256, what an expected hash is compared with.
QString contentHashOf(const QByteArray &bytes);

// GET /documents/{id}/versions; an empty list for any failure (logged).
QCoro::Task<QList<BoundArtifact>> fetchVersions(DioClient *client, QString fileId);
// POST /documents/convert; the converted file's bytes.
QCoro::Task<QByteArray> convertMarkdown(DioClient *client, QString fileName, QString markdown, QString target);

// Fire-and-forget: failures are only logged.
QCoro::Task<void> bindArtifact(DioClient *client, QString conversationId, BoundArtifact artifact);
QCoro::Task<void> unbindArtifact(DioClient *client, QString conversationId, QString artifactId);

// Characters Windows refuses in names become "_"; the extension replaces a
// last one ("notes.final" with md gives "notes.md").
QString documentFilenameWithExtension(const QString &name, const QString &extension, const QString &suffix = {});
QString documentFilename(const QString &title, DocumentFormat format, const QString &suffix = {});

// Writes the whole file or leaves what was there: a failure or a cancel
// mid-way changes nothing on disk. Throws DocumentIoException.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
// Writes the bytes under a name safe on Windows and Linux into the folder,
// beside (never over) a file of the same name; returns the path written.
QString saveDownload(const QString &folder, const QString &fileName, const QByteArray &bytes);

} // namespace ArtifactIO
