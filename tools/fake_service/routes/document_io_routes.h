#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace fake {
class FakeService;

// The stored documents behind "/documents/:id/content", their write leases
// and versions. Tests reach in to change a document behind the client's back
// or to hand the lease to another editor.
struct DocumentStore
{
    struct Document
    {
        QByteArray content;
        QByteArray mimeType;
        QString fileName;
        // The token of the editor holding the lease; empty when free.
        QString leaseToken;
        // Another editor holds the lease: lease requests get 409 with this.
        QString lockedBy;
        QList<QByteArray> versions; // earlier contents, oldest first
    };

    QHash<QString, Document> documents;
    int leasesIssued = 0;
    int conversions = 0;

    // Lower-case hex SHA-256 of the stored bytes: the hash saves must expect.
    QString hashOf(const QString &id) const;
    // Another editor saves: the content changes and the old hash goes stale.
    void changeBehindTheClient(const QString &id, const QByteArray &content);
    // The lease lapses on the server: the token stops counting.
    void expireLease(const QString &id);
};

// Seeds a markdown manuscript and a CSV table, and registers the content,
// write-lease, version and conversion routes over them.
std::shared_ptr<DocumentStore> installDocumentIoRoutes(FakeService &service);
} // namespace fake
