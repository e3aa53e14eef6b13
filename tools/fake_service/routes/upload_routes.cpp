/*
 * Accepts multipart uploads, keeps them in memory and serves them back by id. The parser cuts the
 * request body into parts, and both upload handlers pick the part they want by its field name. A
 * stored file goes into two containers: a hash keyed by id, which the download route reads, and an
 * ordered list in the store handed to the caller. The handlers share ownership of this state, so
 * it lives on after the install function returns.
 */
#include "routes/upload_routes.h"

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <memory>

namespace fake {

QList<FormPart> formParts(const Request &request)
{
    // Accepts the boundary quoted or bare; the capture stops at a quote or a semicolon, so later
    // header parameters are left out.
    static const QRegularExpression boundaryPattern(QStringLiteral(R"re(boundary="?([^";]+)"?)re"));
    const QRegularExpressionMatch m = boundaryPattern.match(QString::fromLatin1(request.header("content-type")));
    if (!m.hasMatch())
        return {};
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    QList<FormPart> parts;
    // The first delimiter may open the body with no line break before it, so this search leaves
    // out the CRLF that the later one requires.
    qsizetype at = request.body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        // Two dashes right after a delimiter mark the closing one, which ends the body.
        if (request.body.mid(start, 2) == "--")
            break;
        // The CRLF before a delimiter belongs to the delimiter, so matching it here keeps it out
        // of the part's content. A part with no delimiter after it is cut short and is dropped.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        // With start 10 and next 50 this takes 38 bytes, positions 12 to 49.
        const QByteArray raw = request.body.mid(start + 2, next - start - 2); // after the CRLF
        // The first blank line ends the headers, and later ones stay in the body. A part without
        // one is skipped.
        const qsizetype split = raw.indexOf("\r\n\r\n");
        if (split >= 0) {
            FormPart part;
            for (const QByteArray &line : raw.left(split).split('\n')) {
                const QByteArray header = line.trimmed();
                if (header.toLower().startsWith("content-disposition:")) {
                    // The word boundary stops this from matching inside `filename=`, which would
                    // otherwise supply the field name when it comes first.
                    static const QRegularExpression name(QStringLiteral(R"re(\bname="([^"]*)")re"));
                    static const QRegularExpression file(QStringLiteral(R"re(\bfilename="([^"]*)")re"));
                    const QString text = QString::fromUtf8(header);
                    part.name = name.match(text).captured(1);
                    part.fileName = file.match(text).captured(1);
                } else if (header.toLower().startsWith("content-type:")) {
                    // 13 is the length of "content-type:".
                    part.contentType = header.mid(13).trimmed();
                }
            }
            part.body = raw.mid(split + 4);
            parts.append(part);
        }
        // Steps over the CRLF so that `at` again points at a delimiter, as the top of the loop
        // expects.
        at = next + 2;
    }
    return parts;
}

std::shared_ptr<UploadStore> installUploadRoutes(FakeService &service)
{
    struct Stored
    {
        QByteArray contentType;
        QByteArray body;
    };
    auto files = std::make_shared<QHash<QString, Stored>>();
    auto store = std::make_shared<UploadStore>();
    auto counter = std::make_shared<int>(0);
    // Used at request time to build file URLs, so the service must still be alive whenever the
    // handler runs.
    FakeService *self = &service;

    service.route(
        Host::Api, "POST", QStringLiteral("/upload/multiple"), [files, store, counter, self](const Request &request) {
            // Read on each request, so the switch can be flipped after the routes are installed. A
            // refused upload stores nothing and uses up no id.
            if (store->failWithStatus != 0)
                return Response::json(
                    QJsonObject { { QStringLiteral("message"), QStringLiteral("The file store is unavailable.") } },
                    store->failWithStatus);
            for (const FormPart &part : formParts(request)) {
                if (part.name != QLatin1String("files"))
                    continue;
                // Incremented before use, so ids run file-1, file-2 and so on, and are not reused
                // while these routes live.
                const QString id = QStringLiteral("file-%1").arg(++*counter);
                files->insert(id, { part.contentType, part.body });
                store->files.append({ id, part.fileName, part.contentType, part.body });
                const QJsonObject record { { QStringLiteral("id"), id },
                    { QStringLiteral("url"), self->baseUrl(Host::Api) + QStringLiteral("/files/") + id },
                    { QStringLiteral("fileName"), part.fileName },
                    { QStringLiteral("size"), qint64(part.body.size()) } };
                // Returns inside the loop: the first part named "files" settles the reply, and one
                // request stores at most one file.
                return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
                    { QStringLiteral("data"),
                        QJsonObject { { QStringLiteral("successful"), QJsonArray { record } } } } });
            }
            // Also reached when the request is not multipart, since the parser then returns no
            // parts.
            return Response::json(
                QJsonObject { { QStringLiteral("message"), QStringLiteral("No file in the form") } }, 400);
        });
    service.route(Host::Api, "GET", QStringLiteral("/files/:id"), [files](const Request &request) {
        const auto it = files->constFind(request.params.value(QStringLiteral("id")));
        if (it == files->constEnd())
            return Response::empty(404);
        return Response::text(it->body, 200, it->contentType);
    });
    service.route(Host::Api, "POST", QStringLiteral("/upload/system-logs"), [](const Request &request) {
        // An empty log counts as missing. The content is checked for presence but not kept.
        for (const FormPart &part : formParts(request))
            if (part.name == QLatin1String("file") && !part.body.isEmpty())
                return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") } });
        return Response::json(
            QJsonObject { { QStringLiteral("message"), QStringLiteral("No log file in the form") } }, 400);
    });
    return store;
}

} // namespace fake
