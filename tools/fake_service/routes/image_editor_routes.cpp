/*
 * Plays the server side of an image editor from one in-memory store that is seeded at installation
 * and shared by the route handlers and the caller. A document is a JSON record whose URL names an
 * entry in the store's files, so a client reads the record first and then fetches the bytes.
 * Saving a derived version adds a new record and file that the same two GET routes then serve. The
 * caller flips the store's switches to make saves, background removal or font answers fail, and
 * reads its counters and recorded bodies to see what was requested.
 */
#include "routes/image_editor_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace fake {

namespace {

// A 96 by 64 harbour terrace and a 200 by 100 round logo, small real PNGs.
constexpr const char *kTerracePng
    = "iVBORw0KGgoAAAANSUhEUgAAAGAAAABACAIAAABqVuVZAAAFiklEQVR42u3Q2wbGygFA4TzOepQ+wxYxYsQYIyKyYyillFJK/efz+Xw+/"
      "1tVVVXVVrVvSx6meYJclwnrcl19nj0UdRV5vz4VdRV5v7kUdRV5v70VdRV5v3sUdRV5v38VdRV5f/gUdRV5f/"
      "ypqKvI+9Ofi7qKvOZfirqKvM5fi7qKvP7firqKvNHfi7qKvOk/irqKvMU/i7qKvPW/irqKvN3PRV1F3vHfRV1F3uU/RV1F3v2Xoq4i778//"
      "qquohqoBqqBaqAa6P8ZiB8a+A2CBqJB2EA2iBqoBrqBaRA3SBqkDbIGeQPbcO0vgZr4TYImoknYRDaJmqgmuolpEjdJmqRNsiZ5E9t07S+"
      "BWvgtghaiRdhCtohaqBa6hWkRt0hapC2yFnkL23LtL4Ha+"
      "G2CNqJN2Ea2idqoNrqNaRO3SdqkbbI2eRvbdu0vgTr4HYIOokPYQXaIOqgOuoPpEHdIOqQdsg55B9tx7S+Buvhdgi6iS9hFdom6qC66i+"
      "kSd0m6pF2yLnkX23XtL4F6+D2CHqJH2EP2iHqoHrqH6RH3SHqkPbIeeQ/bc+0vgfr4fYI+ok/YR/aJ+qg+uo/pE/"
      "dJ+qR9sj55H9t37S+BBvgDggFiQDhADogGqAF6gBkQD0gGpAOyAfkAO3DtL4GG+EOCIWJIOEQOiYaoIXqIGRIPSYakQ7Ih+"
      "RA7dO0vgUb4I4IRYkQ4Qo6IRqgReoQZEY9IRqQjshH5CDty7S+BxvhjgjFiTDhGjonGqDF6jBkTj0nGpGOyMfkYO3btL4Em+"
      "BOCCWJCOEFOiCaoCXqCmRBPSCakE7IJ+QQ7ce0vgab4U4IpYko4RU6JpqgpeoqZEk9JpqRTsin5FDt17S+"
      "BZvgzghliRjhDzohmqBl6hpkRz0hmpDOyGfkMO3PtL4Hm+HOCOWJOOEfOieaoOXqOmRPPSeakc7I5+Rw7d+"
      "0vgRb4C4IFYkG4QC6IFqgFeoFZEC9IFqQLsgX5Artw7S+BlvhLgiViSbhELomWqCV6iVkSL0mWpEuyJfkSu3TtL4FW+"
      "CuCFWJFuEKuiFaoFXqFWRGvSFakK7IV+Qq7cu0vgdb4a4I1Yk24Rq6J1qg1eo1ZE69J1qRrsjX5Grt27S+"
      "BNvgbgg1iQ7hBbog2qA16g9kQb0g2pBuyDfkGu3HtL4G2+FuCLWJLuEVuibaoLXqL2RJvSbakW7It+Ra7de0vgXb4O4IdYke4Q+"
      "6IdqgdeofZEe9IdqQ7sh35Drtz7S+B9vh7gj1iT7hH7on2qD16j9kT70n2pHuyPfkeu3ftL4EO+AeCA+JAeEAeiA6oA/"
      "qAORAfSA6kB7ID+QF7cO0vgY74R4Ij4kh4RB6Jjqgj+og5Eh9JjqRHsiP5EXt07S+BTvgnghPiRHhCnohOqBP6hDkRn0hOpCeyE/"
      "kJe3LtL4HO+GeCM+JMeEaeic6oM/"
      "qMOROfSc6kZ7Iz+Rl7du0vgS74F4IL4kJ4QV6ILqgL+oK5EF9ILqQXsgv5BXtx7S+BrvhXgiviSnhFXomuqCv6irkSX0mupFeyK/"
      "kVe3XtL4Fu+DeCG+JGeEPeiG6oG/"
      "qGuRHfSG6kN7Ib+Q17c+0vge74d4I74k54R96J7qg7+o65E99J7qR3sjv5HXt37S+BHvgPggfiQfhAPogeqAf6gXkQP0gepA+yB/"
      "kD+3DtL4Ge+E+CJ+JJ+EQ+iZ6oJ/qJeRI/SZ6kT7In+RP7dO0vgV74L4IX4kX4Qr6IXqgX+oV5Eb9IXqQvshf5C/"
      "ty7S+B3vhvgjfiTfhGvoneqDf6jXkTv0nepG+yN/kb+3btL4E++B+CD+JD+EF+iD6oD/qD+RB/"
      "SD6kH7IP+Qf7ce0vgb74X4Iv4kv4RX6Jvqgv+ov5En9JvqRfsi/5F/t17f8fzucjTCEcJx8AAAAASUVORK5CYII=";
constexpr const char *kLogoPng
    = "iVBORw0KGgoAAAANSUhEUgAAAMgAAABkCAIAAABM5OhcAAABkElEQVR42u3dwQ3CMBREwd8YDVAfpeaAOFEDUhyc3ZFeBes5WvZ83od0emMCgSWw"
      "BJYElsASWBJYAktgSWCt7fF8/"
      "ZrRwDoNE2RgXeGJMLCWk8JrkMILrFuS6uQ1VLEF1u1V9dgapPACK0dVvK2hii2w0lQF2xqq2AIrU1WkraGKLbDAAouqbltDFVtg5auKsQUWWGB1q"
      "MqwBRZYYNWoCrAFFlhgNam6uy2wwAILLLCoKrcFFlhggQUWWGBRxRZYYIEFFlhggQUWWGCBBRZYYIEFFlhggQUWWGCBBRZYYIEFFlhggQUWWGCBB"
      "RZYYLHlBilYYIEFFlhggcUWVWCBBRZYYLFFFVhggcWWN0jBAqsY1sc772CBBRZbVIGVYivmLPxXSBVYYIHFlj+hD7aoAivQVuT+sbDuYit1/"
      "GRY+"
      "9sKXj4c1s62smfPh7Uhr4bBW2DtY6tk7SJYO9jqmboL1h95tY3cCOtiXp3z9sK6gFfzsO2wVggzJlinITMaWAJLYElgCSyBJYElsASWBJYW9gXV0"
      "l/Ll/bvjQAAAABJRU5ErkJggg==";

// The envelope used by most answers here; the derived-version answer and the error answers are
// built without it.
QJsonObject success(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// The last argument is a key of the store's files, not a path. It ends up in a URL without a host,
// which the "/files/image-editor/:name" route resolves; a name that is not in the files leads to a
// 404 there.
QJsonObject imageDocument(const QString &id, const QString &fileName, const QString &mimeType, const QString &file)
{
    return QJsonObject { { "id", id }, { "fileName", fileName }, { "mimeType", mimeType },
        { "documentUrl", "/files/image-editor/" + file }, { "status", "READY" },
        { "createdAt", "2026-12-14T10:00:00Z" } };
}

// Files and documents are matched by name only, so renaming a file means changing the last
// argument of its document as well.
void seed(ImageEditorStandIn &store)
{
    store.files.insert("harbour-terrace.png", ImageEditorStandIn::terracePng());
    store.files.insert("logo-harbour.png", ImageEditorStandIn::logoPng());
    // A monogram drawn as SVG text, which the editor gets with its source.
    store.files.insert("mono-harbour.svg",
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
        "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#3d4a94\"/></svg>");
    store.files.insert("Fraunces-SemiBoldItalic.woff2", QByteArray("wOF2 font bytes", 15));
    // The explicit length is needed: the data starts with a zero byte, so without it the array
    // would end up empty. Four leading bytes and the 11 characters of " font bytes" make 15.
    store.files.insert("Inter-Regular.ttf", QByteArray("\x00\x01\x00\x00 font bytes", 15));
    // No document points to this file, so it can only be fetched by its name, and it goes out as
    // "application/octet-stream".
    store.files.insert("licence.txt", "Fonts licensed for the harbour kitchen.");
    store.documents.insert("img-harbour-terrace",
        imageDocument("img-harbour-terrace", "Harbour terrace.png", "image/png", "harbour-terrace.png"));
    store.documents.insert(
        "file-logo-harbour", imageDocument("file-logo-harbour", "Harbour logo.png", "image/png", "logo-harbour.png"));
    store.documents.insert(
        "file-mono-harbour", imageDocument("file-mono-harbour", "Monogram.svg", "image/svg+xml", "mono-harbour.svg"));
    store.documents.insert("file-font-fraunces",
        imageDocument(
            "file-font-fraunces", "Fraunces-SemiBoldItalic.woff2", "font/woff2", "Fraunces-SemiBoldItalic.woff2"));
    store.documents.insert(
        "file-font-inter", imageDocument("file-font-inter", "Inter-Regular.ttf", "font/ttf", "Inter-Regular.ttf"));
}

} // namespace

// Static, so a caller can compare served or saved bytes with the original picture without needing
// a store.
QByteArray ImageEditorStandIn::terracePng()
{
    return QByteArray::fromBase64(kTerracePng);
}

QByteArray ImageEditorStandIn::logoPng()
{
    return QByteArray::fromBase64(kLogoPng);
}

// The returned store is the one the handlers use, so a switch set by the caller counts from the
// next request on. The handlers hold shared pointers to it, which keeps it alive even if the
// caller drops the result.
std::shared_ptr<ImageEditorStandIn> installImageEditorRoutes(FakeService &service)
{
    auto store = std::make_shared<ImageEditorStandIn>();
    seed(*store);

    service.route(Host::Api, "GET", QStringLiteral("/documents/:id"), [store](const Request &request) {
        const auto it = store->documents.constFind(request.params.value(QStringLiteral("id")));
        // Ids outside this store are passed on rather than refused, so that another route can
        // answer them. That also covers the word "available", which is not a stored id, should
        // that path be matched here.
        if (it == store->documents.constEnd())
            return Response::pass();
        return Response::json(success(*it));
    });
    service.route(Host::Api, "GET", QStringLiteral("/files/image-editor/:name"), [store](const Request &request) {
        const QString name = request.params.value(QStringLiteral("name"));
        const auto it = store->files.constFind(name);
        if (it == store->files.constEnd())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
        // The type comes from the name's ending, not from the document's "mimeType": fonts and the
        // saved recipes are therefore sent as plain bytes. The check is case-sensitive.
        const QByteArray type = name.endsWith(".png") ? "image/png"
            : name.endsWith(".svg")                   ? "image/svg+xml"
                                                      : "application/octet-stream";
        return Response::text(*it, 200, type);
    });
    // The images of the library picker: the stored ones first.
    service.route(Host::Api, "GET", QStringLiteral("/documents/available"), [store](const Request &request) {
        // Only the exact value "images" is answered here; a missing or combined value such as
        // "images,fonts" is passed on.
        if (request.query.queryItemValue(QStringLiteral("formats"), QUrl::FullyDecoded) != QLatin1String("images"))
            return Response::pass();
        QJsonArray items;
        // A fixed list in a fixed order: fonts and newly saved versions do not show up here. The
        // total is 3, and the page and limit in the answer do not depend on the request.
        for (const char *id : { "img-harbour-terrace", "file-logo-harbour", "file-mono-harbour" })
            items.append(store->documents.value(QString::fromLatin1(id)));
        const QJsonObject pagination { { "page", 1 }, { "limit", 100 }, { "total", items.size() }, { "totalPages", 1 },
            { "hasNext", false }, { "hasPrevious", false } };
        return Response::json(success(QJsonObject { { "items", items }, { "pagination", pagination } }));
    });

    service.route(Host::Api, "POST", QStringLiteral("/documents/:id/derived-version"), [store](const Request &request) {
        // Checked before the body is recorded, so a refused save leaves no trace in savedVersions.
        if (store->failSaves)
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "The image store is busy." } }, 500);
        const QString source = request.params.value(QStringLiteral("id"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // Recorded before the empty answer below, so a caller can still see what was sent in that
        // case, although no file or document is created for it.
        store->savedVersions.append(body);
        if (store->saveAnswersEmpty)
            return Response::text(QByteArray(), 200, "application/json");
        const QByteArray image = QByteArray::fromBase64(body.value("imageBase64").toString().toLatin1());
        // The count includes the save just recorded, so the first one becomes "img-edit-1". A save
        // answered with an empty body uses up its number too: if the first was such a save, the
        // next becomes "img-edit-2".
        const int number = int(store->savedVersions.size());
        const QString id = QStringLiteral("img-edit-%1").arg(number);
        const QString file = id + QStringLiteral(".png");
        store->files.insert(file, image);
        QJsonObject document = imageDocument(id, body.value("fileName").toString(), "image/png", file);
        // A recipe sent as an object gets its own file and document: for "img-edit-1" these are
        // "img-edit-1-recipe.json" and "img-edit-1-recipe". The client finds it again through
        // "recipeFileId" in the image's metadata. A recipe of any other JSON type is ignored.
        if (body.value("recipeJson").isObject()) {
            const QString recipeId = id + QStringLiteral("-recipe");
            store->files.insert(recipeId + QStringLiteral(".json"),
                QJsonDocument(body.value("recipeJson").toObject()).toJson(QJsonDocument::Compact));
            store->documents.insert(recipeId,
                imageDocument(recipeId, "recipe.json", "application/json", recipeId + QStringLiteral(".json")));
            document.insert("metadata", QJsonObject { { "recipeFileId", recipeId } });
        }
        // Has to follow the metadata step, because the hash keeps a copy and later changes to the
        // local object would not reach it.
        store->documents.insert(id, document);
        // The parent is the id from the path as sent; it is not looked up in the store.
        const QJsonObject bound { { "artifactId", id }, { "kind", "image" },
            { "fileName", body.value("fileName").toString() }, { "role", "derived" },
            { "summary", body.value("summary").toString() }, { "downloadUrl", "/files/image-editor/" + file },
            { "parentArtifactId", source } };
        return Response::json(
            QJsonObject { { "boundArtifact", bound }, { "downloadUrl", "/files/image-editor/" + file } });
    });

    service.route(Host::Api, "POST", QStringLiteral("/media/remove-background-bytes"), [store](const Request &request) {
        if (store->backgroundUnavailable)
            return Response::json(QJsonObject { { "status", "error" } }, 502);
        // The stand-in cannot cut a picture out: it answers the image as sent.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        return Response::json(success(QJsonObject { { "imageBase64", body.value("imageBase64") } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/fonts/catalog"), [](const Request &) {
        const QJsonArray families { QJsonObject { { "family", "Inter" }, { "weights", QJsonArray { 400, 600, 700 } } },
            QJsonObject { { "family", "Fraunces" }, { "weights", QJsonArray { 400, 700 } } },
            QJsonObject { { "family", "Source Serif 4" }, { "weights", QJsonArray { 400, 600 } } } };
        return Response::json(success(QJsonObject { { "families", families } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/fonts/font"), [store](const Request &request) {
        // Counted before the switch is looked at, so malformed answers are included in the number.
        ++store->fontRequests;
        if (store->fontsMalformed)
            return Response::json(success(QJsonObject { { "format", "woff2" } }));
        const QString family = request.query.queryItemValue(QStringLiteral("family"), QUrl::FullyDecoded);
        // Readable bytes instead of a real font, so a caller can tell which face was asked for:
        // family "Inter" with weight 400 gives "font Inter 400" before the base64 step. The family
        // is not checked against the catalog.
        const QByteArray bytes = "font " + family.toUtf8() + " " + request.query.queryItemValue("weight").toUtf8();
        return Response::json(
            success(QJsonObject { { "base64", QString::fromLatin1(bytes.toBase64()) }, { "format", "woff2" } }));
    });
    service.route(Host::Api, "POST", QStringLiteral("/media/canvas-assist"), [store](const Request &request) {
        ++store->canvasAssists;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // The same two suggestions come back for every request; only "ask" is echoed from the
        // body. Each recipe changes a single adjustment, brightness by 12 or saturation by 20.
        const QJsonArray options {
            QJsonObject { { "label", "Warmer light on the terrace" },
                { "recipe", QJsonObject { { "adjust", QJsonObject { { "brightness", 12 } } } } } },
            QJsonObject { { "label", "Crisper harbour blues" },
                { "recipe", QJsonObject { { "adjust", QJsonObject { { "saturation", 20 } } } } } }
        };
        return Response::json(success(QJsonObject { { "options", options }, { "ask", body.value("ask") } }));
    });
    return store;
}

} // namespace fake
