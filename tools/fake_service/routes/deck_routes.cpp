/*
 * Serves slide decks from one in-memory store that the route handlers share with the caller. A
 * client reads a deck's record for its page address and content hash, and the page embeds the
 * chosen document as JSON for a small script to draw. Saves and reverts both go through
 * changeBehindTheClient(), which moves the old document into the history, so a save that sends the
 * hash of an older, different document gets a 409. The record and versions routes sit on paths
 * shared with other documents, so they pass on ids that are not decks.
 */
#include "deck_routes.h"

#include "fake_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace fake {

// The hash covers the compact JSON, and QJsonObject keeps its keys sorted, so equal documents hash
// alike whatever key order or spacing a client sent. For an unknown id value() adds nothing to the
// store, and the result is the hash of an empty object, not an error.
QString DeckStore::hashOf(const QString &id) const
{
    const QByteArray bytes = QJsonDocument(decks.value(id).docJson).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Saves and reverts use this too, so they leave the same kind of history as a change made from
// outside. The title stays as it was. An unknown id would create an untitled deck through
// operator[], which is why the routes check contains() first.
void DeckStore::changeBehindTheClient(const QString &id, const QJsonObject &docJson)
{
    Deck &deck = decks[id];
    // Append before overwriting: the other way round, the history would hold the new document and
    // the old one would be lost.
    deck.versions.append(deck.docJson);
    deck.docJson = docJson;
}

std::shared_ptr<DeckStore> installDeckRoutes(FakeService &service)
{
    // Each handler captures this pointer by value, so the store lives as long as a route or the
    // caller still holds it, and a change made by the caller shows in the next reply.
    auto store = std::make_shared<DeckStore>();
    const QJsonObject pitch { { "title", "Spring volunteer drive" },
        { "slides",
            QJsonArray { QJsonObject { { "heading", "Why spring" }, { "body", "Longer days, more hands." } },
                QJsonObject { { "heading", "The ask" }, { "body", "Two Saturdays in April." } },
                QJsonObject { { "heading", "Next steps" }, { "body", "Sign up by the 5th." } } } } };
    // Two earlier drafts, so the history has something to show.
    QJsonObject firstDraft = pitch;
    // insert() replaces the "slides" value of the copy; the title is kept and the pitch itself
    // stays untouched.
    firstDraft.insert("slides",
        QJsonArray { QJsonObject { { "heading", "Spring" }, { "body", "We need volunteers." } },
            QJsonObject { { "heading", "The ask" }, { "body", "One Saturday." } } });
    QJsonObject secondDraft = pitch;
    secondDraft.insert("slides",
        QJsonArray { QJsonObject { { "heading", "Why spring" }, { "body", "Longer days." } },
            QJsonObject { { "heading", "The ask" }, { "body", "Two Saturdays in April." } } });
    // The drafts go in oldest first, so they become versions 1 and 2 and the full pitch is the
    // third and latest row.
    store->decks.insert(
        QStringLiteral("deck-spring-pitch"), { QStringLiteral("Spring pitch"), pitch, { firstDraft, secondDraft } });

    // The page a web view shows: the document as JSON text in its element,
    // escaped so no slide text can close the script block. A small slide
    // engine of its own: arrow keys move, the counter reads "n / total".
    // "?version=<n>" shows an earlier version.
    service.route(Host::Api, "GET", QStringLiteral("/documents/deck/:id/page"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
        const DeckStore::Deck deck = store->decks.value(id);
        QJsonObject doc = deck.docJson;
        // Only a number within the history picks an earlier document: with two drafts, "version=2"
        // shows versions[1]. No version, text, 0 or 3 falls back to the current document. The "r"
        // and "v" items that revert and save put in their links are not read here; they only make
        // the address differ from the one before.
        bool numbered = false;
        const int version = QUrlQuery(request.query).queryItemValue(QStringLiteral("version")).toInt(&numbered);
        if (numbered && version >= 1 && version <= deck.versions.size())
            doc = deck.versions[version - 1];
        QByteArray json = QJsonDocument(doc).toJson(QJsonDocument::Compact);
        json.replace("<", "\\u003c");
        // The script sets headings and bodies through textContent, so markup in a slide shows as
        // plain text. A missing heading or body becomes an empty string, and the arrow keys stop
        // at the first and last slide.
        const QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>deck</title><style>"
                                "body{margin:0;font-family:sans-serif;background:#1f2430;color:#f4f1ea}"
                                ".slide{display:none;padding:48px}.slide.on{display:block}"
                                ".slide h1{font-size:34px;margin:0 0 16px}.slide p{font-size:20px;opacity:.85}"
                                ".slide-number-a{position:fixed;right:16px;bottom:12px;font-size:13px;opacity:.7}"
                                "</style></head><body>"
                                "<div id=\"zidaz-splash\">Loading…</div><div class=\"ed-topbar\">Editor bar</div>"
                                "<div id=\"slides\"></div><div class=\"slide-number-a\"></div>"
                                "<script type=\"application/json\" id=\"zidaz-doc\">"
            + json
            + "</script><script>(function(){"
              "var doc=JSON.parse(document.getElementById('zidaz-doc').textContent);"
              "var box=document.getElementById('slides');var at=0;"
              "(doc.slides||[]).forEach(function(s){var d=document.createElement('div');d.className='slide';"
              "var h=document.createElement('h1');h.textContent=s.heading||'';"
              "var p=document.createElement('p');p.textContent=s.body||'';"
              "d.appendChild(h);d.appendChild(p);box.appendChild(d);});"
              "function show(){var all=box.children;for(var i=0;i<all.length;i++)"
              "all[i].className=i===at?'slide on':'slide';"
              "document.querySelector('.slide-number-a').textContent=(at+1)+' / '+all.length;}"
              "document.addEventListener('keydown',function(e){var n=box.children.length;"
              "if(e.key==='ArrowRight'&&at<n-1){at++;show();}"
              "if(e.key==='ArrowLeft'&&at>0){at--;show();}});show();})();</script></body></html>";
        return Response::text(page, 200, "text/html; charset=utf-8");
    });

    // The document record: where the page is and the hash a save must send.
    service.route(Host::Api, "GET", QStringLiteral("/documents/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::pass();
        // contentHash comes from the same hashOf() that the save route compares with, so a client
        // can send it back unchanged as X-Expected-Hash.
        return Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", id },
                    { "fileName", store->decks.value(id).title + QStringLiteral(".zidaz.html") },
                    { "documentUrl", "/documents/deck/" + id + "/page" }, { "mimeType", "text/html" },
                    { "status", "READY" }, { "canSave", true }, { "contentHash", store->hashOf(id) },
                    { "createdAt", QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate) } } } });
    });

    // The stored versions, oldest first; the last is the latest. Ids of
    // other documents belong to the documents' own versions route.
    service.route(Host::Api, "GET", QStringLiteral("/documents/:id/versions"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::pass();
        const DeckStore::Deck deck = store->decks.value(id);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The history holds only earlier documents, so the current one adds a row.
        const qsizetype count = deck.versions.size() + 1;
        QJsonArray rows;
        for (qsizetype i = 0; i < count; ++i) {
            const bool latest = i == count - 1;
            // The latest row carries the bare deck id and a link without a version. Earlier rows
            // get "-v" and a number from 1, such as "deck-spring-pitch-v1" with "?version=1". The
            // revert route parses this same form, so the two must change together.
            const QString artifactId = latest ? id : id + QStringLiteral("-v") + QString::number(i + 1);
            const QString link = QStringLiteral("/documents/deck/") + id + QStringLiteral("/page")
                + (latest ? QString() : QStringLiteral("?version=") + QString::number(i + 1));
            // The times are made up at each request, not stored: the latest row is ten minutes old
            // and each earlier one 26 hours older. With three rows the oldest is 52 hours and ten
            // minutes back.
            rows.append(QJsonObject { { "artifactId", artifactId }, { "downloadUrl", link },
                { "fileName", deck.title + QStringLiteral(".zidaz.html") }, { "parentArtifactId", id },
                { "boundAt", now.addSecs(-3600 * 26 * (count - 1 - i) - 600).toString(Qt::ISODate) } });
        }
        return Response::json(QJsonObject { { "data", rows } });
    });

    // A revert stores the chosen version again as the latest.
    service.route(
        Host::Api, "POST", QStringLiteral("/documents/deck/:id/revert/:version"), [store](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            if (!store->decks.contains(id))
                return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
            const QString version = request.params.value(QStringLiteral("version"));
            // Expects the artifactId of an earlier row: "deck-spring-pitch-v2" leaves "2", so n is
            // 2. A bare number or the deck id itself, which is the latest row's id, lacks the
            // prefix, leaves numbered false and ends in the 404.
            const QString prefix = id + QStringLiteral("-v");
            bool numbered = false;
            const int n = version.startsWith(prefix) ? version.mid(prefix.size()).toInt(&numbered) : 0;
            // This has to be a copy. changeBehindTheClient() appends to the stored list while it
            // still reads its argument, and a reference into that same list could go stale when
            // the list grows.
            const DeckStore::Deck deck = store->decks.value(id);
            if (!numbered || n < 1 || n > deck.versions.size())
                return Response::json(QJsonObject { { "message", "That version isn't there any more." } }, 404);
            ++store->reverts;
            // Nothing is cut from the history. Reverting the seeded deck to version 1 leaves three
            // earlier documents, the replaced pitch last, with the first draft as the current one.
            store->changeBehindTheClient(id, deck.versions[n - 1]);
            return Response::json(QJsonObject { { "data",
                QJsonObject { { "fileId", id }, { "fingerprint", store->hashOf(id) },
                    { "downloadUrl", "/documents/deck/" + id + "/page?r=" + QString::number(store->reverts) },
                    { "fileName", deck.title } } } });
        });

    // Exports render the stored deck; the file waits at its own address.
    service.route(Host::Api, "POST", QStringLiteral("/documents/deck/:id/export"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
        const QUrlQuery query(request.query);
        const QString format = query.queryItemValue(QStringLiteral("format"));
        if (format != QLatin1String("pptx") && format != QLatin1String("pdf") && format != QLatin1String("png"))
            return Response::json(QJsonObject { { "message", "Unknown export format." } }, 400);
        // Counted only after the deck and format checks, so refused exports leave both the counter
        // and lastExportQuery alone.
        ++store->exports;
        store->lastExportQuery = request.query.toString();
        const QString scale = query.queryItemValue(QStringLiteral("scale"));
        // A png export is named as a zip with its scale: "Spring pitch-2x.zip" for scale 2,
        // "-1x.zip" when none is given. The other formats just add their extension, as in "Spring
        // pitch.pdf".
        const QString name = store->decks.value(id).title
            + (format == QLatin1String("png")
                    ? QStringLiteral("-") + (scale.isEmpty() ? QStringLiteral("1") : scale) + QStringLiteral("x.zip")
                    : QStringLiteral(".") + format);
        return Response::json(QJsonObject { { "data",
            QJsonObject { { "downloadUrl", "/documents/deck/" + id + "/export-file/" + format }, { "fileName", name },
                { "mimeType", "application/octet-stream" } } } });
    });
    // The body names the format and the deck, as in "exported pdf of deck-spring-pitch", so a
    // download can be matched to its request.
    service.route(
        Host::Api, "GET", QStringLiteral("/documents/deck/:id/export-file/:format"), [store](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            if (!store->decks.contains(id))
                return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
            return Response::text(
                "exported " + request.params.value(QStringLiteral("format")).toUtf8() + " of " + id.toUtf8(), 200,
                "application/octet-stream");
        });

    service.route(Host::Api, "PUT", QStringLiteral("/documents/deck/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
        // Counted before the hash and body checks, so a save refused with 409 or 400 still raises
        // the counter; one for an unknown deck does not.
        ++store->saves;
        // The comparison is made only when the header is sent. It comes before the body is looked
        // at, so a stale save with a bad body gets the 409, not the 400.
        if (request.hasHeader("X-Expected-Hash")
            && QString::fromUtf8(request.header("X-Expected-Hash")) != store->hashOf(id))
            return Response::json(
                QJsonObject { { "message", "Someone saved a newer version of this presentation." } }, 409);
        const QJsonValue doc = request.json().toObject().value(QStringLiteral("docJson"));
        if (!doc.isObject())
            return Response::json(QJsonObject { { "message", "docJson must be an object." } }, 400);
        store->changeBehindTheClient(id, doc.toObject());
        // The fingerprint is taken after the change, so it is the hash the client's next save has
        // to send.
        return Response::json(QJsonObject { { "data",
            QJsonObject { { "fileId", id }, { "fingerprint", store->hashOf(id) },
                { "downloadUrl", "/documents/deck/" + id + "/page?v=" + QString::number(store->saves) },
                { "fileName", "zidaz.html" } } } });
    });
    return store;
}

} // namespace fake
