/*
 * Keeps text documents in memory and serves their content, write leases, versions and conversions.
 * An editor normally takes a lease, then saves with the lease token and the hash of the content it
 * started from; a mismatch in either gives a 409. Each accepted save moves the old bytes into the
 * history and returns the new hash for the next save. The caller shares the store with the
 * handlers and can change content or end a lease between requests.
 */
#include "document_io_routes.h"

#include "fake_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fake {

// Hashes the raw bytes, so even a changed line ending gives another hash. An unknown id hashes as
// empty content and is not added to the store.
QString DocumentStore::hashOf(const QString &id) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(documents.value(id).content, QCryptographicHash::Sha256).toHex());
}

// The lease token is left alone, so a client that saves afterwards passes the lease check and is
// stopped by the hash it sends.
void DocumentStore::changeBehindTheClient(const QString &id, const QByteArray &content)
{
    Document &document = documents[id];
    document.versions.append(document.content);
    document.content = content;
}

// With the stored token empty, a save that still sends "lease-1" no longer matches and gets the
// 409 about the lapsed lease.
void DocumentStore::expireLease(const QString &id)
{
    documents[id].leaseToken.clear();
}

namespace {

QJsonObject message(const QString &text)
{
    return QJsonObject { { QStringLiteral("message"), text } };
}

void seed(DocumentStore &store)
{
    store.documents.insert(QStringLiteral("doc-q3-plan"),
        { "# Q3 plan\n\n## Goals\nGrow the volunteer base by a third.\n\n## Owners\nAnn leads outreach; Ben the "
          "budget.\n",
            "text/markdown", QStringLiteral("q3-plan.md"), {}, {}, {} });
    // The table has CRLF line ends, a quoted cell with a comma and no line end after the last row;
    // a client has to keep all three to write back the same bytes.
    store.documents.insert(QStringLiteral("doc-volunteers"),
        { "name,shift,phone\r\nAnn,Saturday,555-0101\r\nBen,Sunday,555-0102\r\n\"Cruz, Dee\",Saturday,555-0103",
            "text/csv", QStringLiteral("volunteers.csv"), {}, {}, {} });
}

} // namespace

std::shared_ptr<DocumentStore> installDocumentIoRoutes(FakeService &service)
{
    auto store = std::make_shared<DocumentStore>();
    seed(*store);

    service.route(Host::Api, "GET", QStringLiteral("/documents/:id/content"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // An earlier version: "<id>-v<n>", as the versions list names them.
        const qsizetype cut = id.lastIndexOf(QStringLiteral("-v"));
        // The full id is tried first because a plain id can contain "-v" itself: in
        // "doc-volunteers" it stands at position 3. For "doc-volunteers-v1" the last "-v" splits
        // off the document id and n = 1, which is versions[0]. A number outside the history falls
        // through to the 404.
        if (!store->documents.contains(id) && cut > 0) {
            const DocumentStore::Document document = store->documents.value(id.left(cut));
            bool number = false;
            const qsizetype n = id.mid(cut + 2).toLongLong(&number);
            if (number && n >= 1 && n <= document.versions.size())
                return Response::text(document.versions[n - 1], 200, document.mimeType);
        }
        if (!store->documents.contains(id))
            return Response::json(message(QStringLiteral("No such document.")), 404);
        // value() returns a temporary; binding it to a const reference keeps it alive until the
        // handler returns.
        const DocumentStore::Document &document = store->documents.value(id);
        return Response::text(document.content, 200, document.mimeType);
    });

    service.route(Host::Api, "PUT", QStringLiteral("/documents/:id/content"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->documents.contains(id))
            return Response::json(message(QStringLiteral("No such document.")), 404);
        DocumentStore::Document &document = store->documents[id];
        // Each check runs only if its header is sent. The lease comes first, so a save with both a
        // lapsed lease and a stale hash reports the lease.
        if (request.hasHeader("X-Lease-Token")
            && QString::fromUtf8(request.header("X-Lease-Token")) != document.leaseToken)
            return Response::json(message(QStringLiteral("Your editing lease has lapsed. Reload to edit again.")), 409);
        if (request.hasHeader("X-Expected-Hash")
            && QString::fromUtf8(request.header("X-Expected-Hash")) != store->hashOf(id))
            return Response::json(message(QStringLiteral("Someone saved a newer version of this document.")), 409);
        // The old content has to be stored before the body replaces it. Every accepted save adds a
        // version, even when the bytes are the same.
        document.versions.append(document.content);
        document.content = request.body;
        return Response::json(QJsonObject {
            { QStringLiteral("data"), QJsonObject { { QStringLiteral("contentHash"), store->hashOf(id) } } } });
    });

    service.route(Host::Api, "POST", QStringLiteral("/documents/:id/write-lease"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->documents.contains(id))
            return Response::json(message(QStringLiteral("No such document.")), 404);
        DocumentStore::Document &document = store->documents[id];
        // The text in lockedBy is itself the message the client gets. No route here sets it; that
        // is left to whoever holds the store.
        if (!document.lockedBy.isEmpty())
            return Response::json(message(document.lockedBy), 409);
        // A new lease replaces the token, so a save with the previous one is refused from then on.
        // The counter runs across all documents, so no token is given out twice.
        document.leaseToken = QStringLiteral("lease-") + QString::number(++store->leasesIssued);
        // The time is only reported to the client; in this store a lease ends when its token is
        // cleared or replaced.
        const QString expires = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs);
        return Response::json(QJsonObject { { QStringLiteral("data"),
            QJsonObject {
                { QStringLiteral("leaseToken"), document.leaseToken }, { QStringLiteral("expiresAt"), expires } } } });
    });

    service.route(Host::Api, "DELETE", QStringLiteral("/documents/:id/write-lease"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        DocumentStore::Document &document = store->documents[id];
        // Only the current token frees the lease. A late release with an older token leaves the
        // newer lease in place, and the reply is 204 either way.
        if (QString::fromUtf8(request.header("X-Lease-Token")) == document.leaseToken)
            document.leaseToken.clear();
        return Response::empty(204);
    });

    // Lists earlier contents only, without the current one. An id that is not stored gets an empty
    // list and is not passed on, so for ids kept elsewhere their own versions route has to be
    // asked first.
    service.route(Host::Api, "GET", QStringLiteral("/documents/:id/versions"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const DocumentStore::Document document = store->documents.value(id);
        QJsonArray rows;
        // Runs backwards so the newest comes first, while numbers still count from the oldest: i =
        // 0 is "-v1", which the content route reads as versions[0].
        for (qsizetype i = document.versions.size() - 1; i >= 0; --i) {
            const QString version = id + QStringLiteral("-v") + QString::number(i + 1);
            rows.append(QJsonObject { { QStringLiteral("artifactId"), version },
                { QStringLiteral("kind"),
                    document.mimeType == "text/csv" ? QStringLiteral("csv") : QStringLiteral("markdown") },
                { QStringLiteral("fileName"), document.fileName },
                { QStringLiteral("role"), QStringLiteral("derived") },
                { QStringLiteral("summary"), QStringLiteral("Version ") + QString::number(i + 1) },
                { QStringLiteral("fingerprint"),
                    QString::fromLatin1(
                        QCryptographicHash::hash(document.versions[i], QCryptographicHash::Sha256).toHex()) },
                { QStringLiteral("downloadUrl"),
                    QStringLiteral("/documents/") + version + QStringLiteral("/content") } });
        }
        return Response::json(QJsonObject { { QStringLiteral("data"), rows } });
    });

    // The service's converter: markdown in, the file out. An empty text is
    // refused as the service refuses it.
    service.route(Host::Api, "POST", QStringLiteral("/documents/convert"), [store](const Request &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString markdown = body.value(QStringLiteral("markdown")).toString();
        const QString target = body.value(QStringLiteral("target")).toString();
        if (markdown.trimmed().isEmpty())
            return Response::json(message(QStringLiteral("There is nothing to convert.")), 400);
        // Counted after the check for empty text but before the target is known, so an unsupported
        // format counts as well.
        ++store->conversions;
        // The reply is a stub, not a rendered file: it carries the first 40 characters of the
        // markdown, which ties the result to its source.
        if (target == QLatin1String("pdf"))
            return Response::text("%PDF-1.4\n% " + markdown.left(40).toUtf8() + "\n%%EOF\n", 200, "application/pdf");
        if (target == QLatin1String("docx"))
            return Response::text(QByteArray("PK\x03\x04", 4) + markdown.left(40).toUtf8(), 200,
                "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        return Response::json(message(QStringLiteral("That format is not supported.")), 400);
    });

    return store;
}

} // namespace fake
