#include "deck_routes.h"

#include "fake_service.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace fake {

QString DeckStore::hashOf(const QString &id) const
{
    const QByteArray bytes = QJsonDocument(decks.value(id).docJson).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void DeckStore::changeBehindTheClient(const QString &id, const QJsonObject &docJson)
{
    Deck &deck = decks[id];
    deck.versions.append(deck.docJson);
    deck.docJson = docJson;
}

std::shared_ptr<DeckStore> installDeckRoutes(FakeService &service)
{
    auto store = std::make_shared<DeckStore>();
    const QJsonObject pitch { { "title", "Spring volunteer drive" },
        { "slides",
            QJsonArray { QJsonObject { { "heading", "Why spring" }, { "body", "Longer days, more hands." } },
                QJsonObject { { "heading", "The ask" }, { "body", "Two Saturdays in April." } },
                QJsonObject { { "heading", "Next steps" }, { "body", "Sign up by the 5th." } } } } };
    store->decks.insert(QStringLiteral("deck-spring-pitch"), { QStringLiteral("Spring pitch"), pitch, {} });

    // The page a web view shows: the document as JSON text in its element,
    // escaped so no slide text can close the script block.
    service.route(Host::Api, "GET", QStringLiteral("/documents/deck/:id/page"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
        QByteArray json = QJsonDocument(store->decks.value(id).docJson).toJson(QJsonDocument::Compact);
        json.replace("<", "\\u003c");
        const QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>deck</title></head><body>"
                                "<div id=\"zidaz-splash\">Loading…</div><div class=\"ed-topbar\"></div>"
                                "<script type=\"application/json\" id=\"zidaz-doc\">"
            + json + "</script></body></html>";
        return Response::text(page, 200, "text/html; charset=utf-8");
    });

    service.route(Host::Api, "PUT", QStringLiteral("/documents/deck/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        if (!store->decks.contains(id))
            return Response::json(QJsonObject { { "message", "No such presentation." } }, 404);
        ++store->saves;
        if (request.hasHeader("X-Expected-Hash")
            && QString::fromUtf8(request.header("X-Expected-Hash")) != store->hashOf(id))
            return Response::json(
                QJsonObject { { "message", "Someone saved a newer version of this presentation." } }, 409);
        const QJsonValue doc = request.json().toObject().value(QStringLiteral("docJson"));
        if (!doc.isObject())
            return Response::json(QJsonObject { { "message", "docJson must be an object." } }, 400);
        store->changeBehindTheClient(id, doc.toObject());
        return Response::json(QJsonObject { { "data",
            QJsonObject { { "fileId", id }, { "fingerprint", store->hashOf(id) },
                { "downloadUrl", "/documents/deck/" + id + "/page?v=" + QString::number(store->saves) },
                { "fileName", "zidaz.html" } } } });
    });
    return store;
}

} // namespace fake
