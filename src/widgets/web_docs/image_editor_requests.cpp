/*
 * Answers JSON requests from an editor page, such as for a picked image, brand kit, font or
 * assistant result. handle() drops messages it can't answer and starts run(), which awaits the one
 * coroutine matching the type and sends a single reply carrying the request's own requestId. Those
 * coroutines return reply fields or throw, and run() turns a throw into an "error" reply. The page
 * can close during any wait, so a guarded pointer to this object is tested before later work on
 * its members. Fetched thumbnails and fonts are kept in maps, so repeated requests skip the
 * network.
 */
#include "widgets/web_docs/image_editor_requests.h"

#include "repositories/brand_kit_repository.h"
#include "services/documents/artifact_io.h"
#include "services/documents/document_service.h"
#include "services/documents/image_editor_support.h"
#include "services/documents/image_versions_io.h"
#include "services/http/dio_client.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QCoroFuture>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWidget>
#include <QtConcurrent>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A refusal the editor shows as it is: a missing field, nothing picked.
struct PlainEditorError
{
    // Reaches the page word for word. The type doesn't derive from std::exception, so it needs its
    // own catch clause in run().
    QString message;
};

QByteArray jsonText(const QJsonValue &value)
{
    // A one-element array writes any value; its brackets come off.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // For the text a"b the array is ["a\"b"], and dropping the first and last byte leaves "a\"b"
    // with quotes and escapes in place. Compact form matters: indented output would put line
    // breaks inside the brackets.
    return array.mid(1, array.size() - 2);
}

// A missing key and a value that isn't a string both read as empty text, so callers need one
// isEmpty() test for either. A numeric id of 12 therefore counts as no id.
QString textOf(const QJsonObject &message, const char *key)
{
    return message.value(QLatin1String(key)).toString();
}

// Options for calls whose failure is already reported to the page through the error reply, so a
// toast would show it a second time.
RequestOptions quiet()
{
    RequestOptions options;
    options.suppressErrorToast = true;
    return options;
}

// The image fields of a reply: its Base64, its format when known and, for
// SVG, its text.
void appendImage(EditorFields &fields, const QByteArray &bytes, const std::optional<QString> &format)
{
    fields.append({ QStringLiteral("imageBase64"), QString::fromLatin1(bytes.toBase64()) });
    if (format)
        fields.append({ QStringLiteral("format"), *format });
    // A missing format compares unequal to "svg", so an image of unknown format goes out with its
    // Base64 alone.
    if (format == QLatin1String("svg"))
        fields.append({ QStringLiteral("svgSource"), ImageEditorSupport::decodeSvgSource(bytes) });
}

// One row of the request table: the incoming type, the type of a successful reply, and the phrase
// given to friendlyErrorMessage() on failure. A failed request is answered with type "error", not
// with replyType.
struct RequestKind
{
    const char *type;
    const char *replyType;
    const char *whatFailed;
};

// The single list of known request types, used both to accept a message and to name its reply. A
// new row also needs a branch in run(), because a type without one falls through to
// canvasAssist().
const RequestKind *kindOf(const QString &type)
{
    // Static, so the returned row stays valid while run() holds it across its waits.
    static const RequestKind kinds[] = {
        { "requestLibraryImage", "libraryImage", "load that image" },
        { "requestRemoveBackground", "backgroundRemoved", "remove the background" },
        { "requestBrandKit", "brandKit", "load your brand kit" },
        { "requestBrandImage", "brandImage", "load that brand image" },
        { "requestBrandFonts", "brandFonts", "load your brand fonts" },
        { "requestArtifactImage", "artifactImage", "load that image" },
        { "requestFontCatalog", "fontCatalog", "load the font catalog" },
        { "requestFont", "fontData", "load that font" },
        { "requestCanvasAssist", "canvasAssist", "generate that" },
    };
    for (const RequestKind &kind : kinds)
        if (type == QLatin1String(kind.type))
            return &kind;
    // Null means the type is unknown; handle() filters such messages out before run() reads the
    // row.
    return nullptr;
}

// Family and weight come from the request, while the cached entry holds just the font data and its
// format. Fresh and cached answers both pass through here and so have the same shape.
EditorFields fontReply(const QString &family, const QString &weight, const QJsonObject &entry)
{
    return EditorFields { { QStringLiteral("family"), family }, { QStringLiteral("weight"), weight },
        { QStringLiteral("base64"), entry.value(QStringLiteral("base64")) },
        { QStringLiteral("format"), entry.value(QStringLiteral("format")) } };
}

// The kit's pictures the editor may place, in the reply's order.
struct BrandImageRole
{
    // Optional because a kit may lack the picture; entries that leave brandImageRoles() have a
    // non-empty id, which brandKit() relies on when it dereferences it.
    std::optional<QString> id;
    const char *name;
    const char *role;
};

// A kit with a logo, an empty monogram id and a watermark gives two entries, logo then watermark.
QList<BrandImageRole> brandImageRoles(const BrandKit &kit)
{
    QList<BrandImageRole> roles;
    for (const BrandImageRole &role : { BrandImageRole { kit.logoFileId, "Logo", "logo" },
             BrandImageRole { kit.monogramFileId, "Monogram", "monogram" },
             BrandImageRole { kit.watermarkFileId, "Watermark", "watermark" } })
        if (role.id && !role.id->isEmpty())
            roles.append(role);
    return roles;
}

} // namespace

// The object is assembled by hand because QJsonObject sorts its keys, while this keeps type first
// and the fields in the order given. Type "error" with requestId 7 and message "x" gives
// {"type":"error","requestId":7,"message":"x"}. Keys aren't checked for duplicates, so a field
// given twice is written twice.
QByteArray writeEditorMessage(const QString &type, const EditorFields &fields)
{
    QByteArray out = "{\"type\":" + jsonText(type);
    for (const auto &[key, value] : fields)
        out += ',' + jsonText(key) + ':' + jsonText(value);
    out += '}';
    return out;
}

// The page is the QObject parent, so this object is destroyed with it. The document service and
// brand kit repository are held by shared pointer so that a waiting coroutine can keep its own
// reference beyond that moment.
ImageEditorRequests::ImageEditorRequests(QWidget *page, DioClient &http, Reply reply, LibraryPicker picker)
    : QObject(page)
    , m_page(page)
    , m_http(http)
    , m_reply(std::move(reply))
    , m_picker(std::move(picker))
    , m_documents(std::make_shared<DocumentService>(http))
    , m_brandKits(std::make_shared<BrandKitRepository>(http))
{ }

ImageEditorRequests::~ImageEditorRequests() = default;

// Shares the table lookup with handle() and run(), so a type accepted here is one that has a reply
// type.
bool ImageEditorRequests::isRequest(const QString &type)
{
    return kindOf(type) != nullptr;
}

void ImageEditorRequests::handle(const QJsonObject &message)
{
    // Without an id there is nobody to answer.
    const QJsonValue id = message.value(QStringLiteral("requestId"));
    // Undefined and null ids are refused, but 0 and empty text count as ids and are echoed back.
    // An unknown type is dropped silently, which also guarantees run() a table row.
    if (id.isUndefined() || id.isNull() || !isRequest(textOf(message, "type")))
        return;
    detachTask(run(message), this, "answer an image editor request");
}

// Takes the message by value: the coroutine outlives the call in handle(), so a reference could
// dangle after the first wait. The type must already be known, since the row is dereferenced
// unchecked.
QCoro::Task<void> ImageEditorRequests::run(QJsonObject message)
{
    QPointer<ImageEditorRequests> self(this);
    const RequestKind *kind = kindOf(textOf(message, "type"));
    const QJsonValue requestId = message.value(QStringLiteral("requestId"));
    const QString type = QString::fromLatin1(kind->type);
    EditorFields fields;
    std::optional<QString> error;
    try {
        // The lambda picks and starts a coroutine but isn't one itself. If it awaited anything,
        // its captures would be gone on resuming, because the lambda object dies at the end of
        // this statement.
        QCoro::Task<EditorFields> answering = [&]() -> QCoro::Task<EditorFields> {
            if (type == QLatin1String("requestLibraryImage"))
                return libraryImage();
            if (type == QLatin1String("requestRemoveBackground"))
                return removeBackground(message);
            if (type == QLatin1String("requestBrandKit"))
                return brandKit();
            if (type == QLatin1String("requestBrandImage"))
                return brandImage(message);
            if (type == QLatin1String("requestBrandFonts"))
                return brandFonts();
            if (type == QLatin1String("requestArtifactImage"))
                return artifactImage(message);
            if (type == QLatin1String("requestFontCatalog"))
                return fontCatalog();
            if (type == QLatin1String("requestFont"))
                return font(message);
            // Reached by elimination: requestCanvasAssist is the one table type not tested above.
            return canvasAssist(message);
        }();
        fields = co_await std::move(answering);
    } catch (const PlainEditorError &plain) {
        // Kept in a variable so that both kinds of failure share the one check below that the page
        // still exists.
        error = plain.message;
    } catch (const std::exception &failure) {
        // The table's phrase tells the reader what failed, for example "load that font", whatever
        // the exception says.
        error = friendlyErrorMessage(failure, QString::fromLatin1(kind->whatFailed));
    }
    // The page (and with it this object) went while the answer was made.
    if (!self || !m_page)
        co_return;
    // The id is returned as the JSON value that came in, so a number stays a number and the page
    // can match it to its request.
    EditorFields reply { { QStringLiteral("requestId"), requestId } };
    if (error) {
        reply.append({ QStringLiteral("message"), *error });
        m_reply(writeEditorMessage(QStringLiteral("error"), reply));
        co_return;
    }
    reply.append(fields);
    m_reply(writeEditorMessage(QString::fromLatin1(kind->replyType), reply));
}

// Waits for the user to pick a document, then downloads it. With no picker set, or the picker
// closed without a choice, the request ends in the "No image selected." error.
QCoro::Task<EditorFields> ImageEditorRequests::libraryImage()
{
    QPointer<ImageEditorRequests> self(this);
    std::optional<Document> picked;
    if (m_picker && m_page) {
        QCoro::Task<std::optional<Document>> picking = m_picker(m_page);
        picked = co_await std::move(picking);
    }
    // The picker can stay open while the page goes away, so this comes before m_http is used. The
    // empty fields are never sent, since run() makes the same test.
    if (!self || !m_page)
        co_return EditorFields {};
    if (!picked)
        throw PlainEditorError { QStringLiteral("No image selected.") };
    if (!picked->documentUrl || picked->documentUrl->isEmpty())
        throw DocumentIoException(QStringLiteral("This image doesn't have a usable file yet."));
    QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, *picked->documentUrl, false, true);
    const QByteArray bytes = co_await std::move(fetching);
    const std::optional<QString> format
        = ImageEditorSupport::sniffImageFormat(bytes, picked->fileName, picked->mimeType);
    // Name and id are placed between the image and its format, and the id lets the page refer to
    // the chosen document later.
    EditorFields fields { { QStringLiteral("imageBase64"), QString::fromLatin1(bytes.toBase64()) },
        { QStringLiteral("name"), picked->fileName }, { QStringLiteral("id"), picked->id } };
    if (format)
        fields.append({ QStringLiteral("format"), *format });
    if (format == QLatin1String("svg"))
        fields.append({ QStringLiteral("svgSource"), ImageEditorSupport::decodeSvgSource(bytes) });
    co_return fields;
}

// The image travels as Base64 text both ways and is never decoded here. The reply carries no
// format field.
QCoro::Task<EditorFields> ImageEditorRequests::removeBackground(QJsonObject message)
{
    const QString image = textOf(message, "imageBase64");
    if (image.isEmpty())
        throw PlainEditorError { QStringLiteral("No image data to process.") };
    QCoro::Task<QString> removing = ArtifactIO::removeBackgroundBytes(&m_http, image);
    const QString result = co_await std::move(removing);
    co_return EditorFields { { QStringLiteral("imageBase64"), result } };
}

// Prefers the default kit and falls back to the first one listed; no kit at all gives an empty
// result, not an error. The choice isn't cached, so each request reads the kit anew.
QCoro::Task<std::optional<BrandKit>> ImageEditorRequests::chooseBrandKit()
{
    // A local reference keeps the repository alive through both waits even if this object is
    // destroyed meanwhile.
    std::shared_ptr<BrandKitRepository> kits = m_brandKits;
    QCoro::Task<std::optional<BrandKit>> reading = kits->getDefault();
    std::optional<BrandKit> kit = co_await std::move(reading);
    if (kit)
        co_return kit;
    QCoro::Task<QList<BrandKit>> listing = kits->list();
    const QList<BrandKit> all = co_await std::move(listing);
    if (all.isEmpty())
        co_return std::nullopt;
    co_return all.first();
}

// Gives the thumbnail as Base64, or nothing when the picture can't be had. It catches its own
// failures so that one bad picture doesn't fail the whole brand kit reply.
QCoro::Task<std::optional<QString>> ImageEditorRequests::brandImageThumbnail(QString id)
{
    // The iterator is read before any wait; another coroutine could change the map during one and
    // leave it invalid.
    if (const auto cached = m_thumbnails.constFind(id); cached != m_thumbnails.constEnd())
        co_return *cached;
    QPointer<ImageEditorRequests> self(this);
    try {
        QCoro::Task<std::optional<std::pair<Document, QByteArray>>> fetching = fetchDocument(id);
        const std::optional<std::pair<Document, QByteArray>> fetched = co_await std::move(fetching);
        if (!fetched)
            co_return std::nullopt;
        const QByteArray bytes = fetched->second;
        // Decoding and scaling stay off the interface thread.
        const QByteArray png = co_await QtConcurrent::run(ImageEditorSupport::downscaleForBrandThumbnail, bytes);
        const QString base64 = QString::fromLatin1(png.toBase64());
        // The map belongs to this object, which may have gone during the download or scaling; the
        // result is still returned. Failures aren't stored, so the next request tries again.
        if (self)
            m_thumbnails.insert(id, base64);
        co_return base64;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[image-editor] brand thumbnail failed for " + id + ": "
                + QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

// Collects the kit's colours and pictures. Having no kit is a normal answer with two empty lists.
QCoro::Task<EditorFields> ImageEditorRequests::brandKit()
{
    QPointer<ImageEditorRequests> self(this);
    QCoro::Task<std::optional<BrandKit>> choosing = chooseBrandKit();
    const std::optional<BrandKit> kit = co_await std::move(choosing);
    QJsonArray colors;
    QJsonArray images;
    if (kit && self) {
        if (kit->brandColors)
            for (auto it = kit->brandColors->constBegin(); it != kit->brandColors->constEnd(); ++it) {
                // The key is the colour's name and the value its code: "Primary": " #1A2B3C "
                // becomes hex "#1A2B3C" with name "Primary". Values that aren't text or are blank
                // are skipped; the form of the code isn't checked.
                const QString hex = it.value().toString().trimmed();
                if (it.value().isString() && !hex.isEmpty())
                    colors.append(QJsonObject { { QStringLiteral("hex"), hex }, { QStringLiteral("name"), it.key() } });
            }
        const QList<BrandImageRole> roles = brandImageRoles(*kit);
        // Every thumbnail is asked for at once; the reply waits for all.
        std::vector<QCoro::Task<std::optional<QString>>> thumbnails;
        // A QCoro task starts running when it is called, so this loop sets the downloads going and
        // the next one collects them.
        for (const BrandImageRole &role : roles)
            thumbnails.push_back(brandImageThumbnail(*role.id));
        for (qsizetype i = 0; i < roles.size(); ++i) {
            // Awaited in role order, so index i fits both lists and the reply's order doesn't
            // depend on which download ends first. The loop uses locals alone, so it needs no test
            // of self.
            const std::optional<QString> thumbnail = co_await std::move(thumbnails.at(static_cast<std::size_t>(i)));
            QJsonObject image { { QStringLiteral("id"), *roles.at(i).id },
                { QStringLiteral("name"), QString::fromLatin1(roles.at(i).name) },
                { QStringLiteral("role"), QString::fromLatin1(roles.at(i).role) } };
            // A picture without a thumbnail is still listed, and its id can be used in a
            // requestBrandImage.
            if (thumbnail)
                image.insert(QStringLiteral("thumbnailBase64"), *thumbnail);
            images.append(image);
        }
    }
    co_return EditorFields { { QStringLiteral("colors"), colors }, { QStringLiteral("images"), images } };
}

// Sends the full picture, unlike the scaled thumbnail in the kit reply, and adds the file name. It
// isn't cached, so each request downloads it again.
QCoro::Task<EditorFields> ImageEditorRequests::brandImage(QJsonObject message)
{
    QCoro::Task<std::pair<Document, QByteArray>> fetching = requestedDocument(std::move(message),
        QStringLiteral("No brand image was specified."), QStringLiteral("That brand image isn't available yet."));
    const std::pair<Document, QByteArray> requested = co_await std::move(fetching);
    const Document &document = requested.first;
    const QByteArray &bytes = requested.second;
    const std::optional<QString> format
        = ImageEditorSupport::sniffImageFormat(bytes, document.fileName, document.mimeType);
    EditorFields fields { { QStringLiteral("imageBase64"), QString::fromLatin1(bytes.toBase64()) },
        { QStringLiteral("name"), document.fileName } };
    if (format)
        fields.append({ QStringLiteral("format"), *format });
    if (format == QLatin1String("svg"))
        fields.append({ QStringLiteral("svgSource"), ImageEditorSupport::decodeSvgSource(bytes) });
    co_return fields;
}

// Gives nothing when the document is missing, has no URL or file name, or has a name that maps to
// no font format. Network failures are thrown and caught per font in brandFonts().
QCoro::Task<std::optional<QJsonObject>> ImageEditorRequests::fetchBrandFont(QString id, std::optional<BrandKit> kit)
{
    std::shared_ptr<DocumentService> documents = m_documents;
    QCoro::Task<std::optional<Document>> reading = documents->getDocumentById(id);
    const std::optional<Document> document = co_await std::move(reading);
    if (!document || !document->documentUrl || document->documentUrl->isEmpty() || document->fileName.isEmpty())
        co_return std::nullopt;
    // Decided from the file name before the download, so an unsupported file costs no transfer.
    const std::optional<QString> format = ImageEditorSupport::fontFormatFromFileName(document->fileName);
    if (!format)
        co_return std::nullopt;
    QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, *document->documentUrl, false, true);
    const QByteArray bytes = co_await std::move(fetching);
    co_return QJsonObject { { QStringLiteral("family"),
                                ImageEditorSupport::resolveFontFamily(document->fileName, kit) },
        { QStringLiteral("weightLabel"), ImageEditorSupport::fontWeightLabel(document->fileName) },
        { QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64()) }, { QStringLiteral("format"), *format } };
}

// Leaves out fonts that fail instead of failing the reply, so the list can be shorter than the
// kit's, or empty.
QCoro::Task<EditorFields> ImageEditorRequests::brandFonts()
{
    QPointer<ImageEditorRequests> self(this);
    QCoro::Task<std::optional<BrandKit>> choosing = chooseBrandKit();
    const std::optional<BrandKit> kit = co_await std::move(choosing);
    QJsonArray fonts;
    const QStringList ids = kit && kit->fontFileIds ? *kit->fontFileIds : QStringList();
    // One after another, in the kit's order.
    for (const QString &id : ids) {
        // Each pass may follow a wait, so the object is tested again before its cache is read.
        if (!self)
            break;
        // Entries are keyed by document id alone, so the family name resolved from the kit at
        // first fetch is the one reused.
        if (const auto cached = m_brandFonts.constFind(id); cached != m_brandFonts.constEnd()) {
            fonts.append(*cached);
            continue;
        }
        std::optional<QJsonObject> entry;
        try {
            QCoro::Task<std::optional<QJsonObject>> fetching = fetchBrandFont(id, kit);
            entry = co_await std::move(fetching);
        } catch (const std::exception &error) {
            qDebug().noquote() << "[image-editor] brand font fetch failed for " + id + ": "
                    + QString::fromUtf8(error.what());
        }
        // A font that gave nothing isn't cached and is tried again on the next request.
        if (!entry || !self)
            continue;
        m_brandFonts.insert(id, *entry);
        fonts.append(*entry);
    }
    co_return EditorFields { { QStringLiteral("fonts"), fonts } };
}

// Works as brandImage() does, but with its own error texts and without a name in the reply.
QCoro::Task<EditorFields> ImageEditorRequests::artifactImage(QJsonObject message)
{
    QCoro::Task<std::pair<Document, QByteArray>> fetching = requestedDocument(std::move(message),
        QStringLiteral("No image was specified."), QStringLiteral("That image isn't available yet."));
    const std::pair<Document, QByteArray> requested = co_await std::move(fetching);
    const Document &document = requested.first;
    const QByteArray &bytes = requested.second;
    EditorFields fields;
    appendImage(fields, bytes, ImageEditorSupport::sniffImageFormat(bytes, document.fileName, document.mimeType));
    co_return fields;
}

// Looks up the document, then downloads its file. No document or no URL gives an empty result,
// which each caller treats its own way: the thumbnail is left out, while requestedDocument()
// throws.
QCoro::Task<std::optional<std::pair<Document, QByteArray>>> ImageEditorRequests::fetchDocument(QString id)
{
    std::shared_ptr<DocumentService> documents = m_documents;
    QCoro::Task<std::optional<Document>> reading = documents->getDocumentById(id);
    std::optional<Document> document = co_await std::move(reading);
    if (!document || !document->documentUrl || document->documentUrl->isEmpty())
        co_return std::nullopt;
    QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, *document->documentUrl, false, true);
    QByteArray bytes = co_await std::move(fetching);
    // The document is moved out last because its URL is needed for the download above.
    co_return std::pair { std::move(*document), std::move(bytes) };
}

// Separates two failures: an empty id throws a plain error shown as it stands, while a document
// that can't be had throws one that goes through friendlyErrorMessage(). Callers supply both
// texts.
QCoro::Task<std::pair<Document, QByteArray>> ImageEditorRequests::requestedDocument(
    QJsonObject message, QString noneText, QString missingText)
{
    const QString id = textOf(message, "id");
    if (id.isEmpty())
        throw PlainEditorError { noneText };
    QCoro::Task<std::optional<std::pair<Document, QByteArray>>> fetching = fetchDocument(id);
    std::optional<std::pair<Document, QByteArray>> fetched = co_await std::move(fetching);
    if (!fetched)
        throw DocumentIoException(missingText);
    co_return std::move(*fetched);
}

// Accepts the list under data.families or at the top level, with the nested one preferred. When
// neither is there the reply holds an empty list.
QCoro::Task<EditorFields> ImageEditorRequests::fontCatalog()
{
    QCoro::Task<HttpResponse> fetching = m_http.get(DioClient::url(QStringLiteral("/fonts/catalog")), {}, quiet());
    const HttpResponse response = co_await std::move(fetching);
    const QJsonObject body = response.jsonObject();
    QJsonValue families = QJsonArray();
    const QJsonValue data = body.value(QStringLiteral("data"));
    // A null data is present rather than undefined, so it fails the object test below and is
    // reported as malformed instead of falling back to the top level.
    if (!data.isUndefined()) {
        if (!data.isObject())
            throw DocumentIoException(QStringLiteral("The font catalog response was malformed."));
        if (data.toObject().contains(QStringLiteral("families")))
            families = data.toObject().value(QStringLiteral("families"));
        else if (body.contains(QStringLiteral("families")))
            families = body.value(QStringLiteral("families"));
    } else if (body.contains(QStringLiteral("families"))) {
        // Whatever value stands here is passed on unchanged; its type isn't checked.
        families = body.value(QStringLiteral("families"));
    }
    co_return EditorFields { { QStringLiteral("families"), families } };
}

// Answers from the cache when it can, otherwise asks the font server and stores the answer.
QCoro::Task<EditorFields> ImageEditorRequests::font(QJsonObject message)
{
    const QJsonValue familyValue = message.value(QStringLiteral("family"));
    const QString family = familyValue.toString();
    // Trimming serves just this test: the family is sent, cached and returned with its spaces as
    // received.
    if (family.trimmed().isEmpty())
        throw PlainEditorError { QStringLiteral("No font family was specified.") };
    const QJsonValue weightValue = message.value(QStringLiteral("weight"));
    // The page may send the weight as text or a number: " 700 " and 700 both become "700" and so
    // share one cache entry. Null, missing or blank weights end up as "400".
    QString weight = weightValue.isString() ? weightValue.toString().trimmed()
        : weightValue.isDouble()            ? QString::number(weightValue.toDouble())
        : weightValue.isBool()              ? QString::fromLatin1(weightValue.toBool() ? "true" : "false")
                                            : QString();
    if (weight.isEmpty())
        weight = QStringLiteral("400");
    // Both parts are needed, since weights of one family are separate font files: "Inter|400" and
    // "Inter|700" are two entries.
    const QString key = family + QLatin1Char('|') + weight;
    if (const auto cached = m_fonts.constFind(key); cached != m_fonts.constEnd())
        co_return fontReply(family, weight, *cached);
    QPointer<ImageEditorRequests> self(this);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("family"), family);
    query.addQueryItem(QStringLiteral("weight"), weight);
    QCoro::Task<HttpResponse> fetching = m_http.get(DioClient::url(QStringLiteral("/fonts/font")), query, quiet());
    const HttpResponse response = co_await std::move(fetching);
    const QJsonObject data = response.jsonObject().value(QStringLiteral("data")).toObject();
    const QJsonValue base64 = data.value(QStringLiteral("base64"));
    const QJsonValue format = data.value(QStringLiteral("format"));
    // Checked before the insert below, so an incomplete answer never enters the cache.
    if (!base64.isString() || base64.toString().isEmpty() || !format.isString())
        throw DocumentIoException(QStringLiteral("The font server response was missing font data."));
    const QJsonObject entry { { QStringLiteral("base64"), base64 }, { QStringLiteral("format"), format } };
    if (self)
        m_fonts.insert(key, entry);
    co_return fontReply(family, weight, entry);
}

// Sends the user's request to the assistant and returns its options. Nothing is cached, so the
// same request asked twice is posted twice.
QCoro::Task<EditorFields> ImageEditorRequests::canvasAssist(QJsonObject message)
{
    const QString ask = textOf(message, "ask");
    const QString mode = textOf(message, "mode");
    if (ask.trimmed().isEmpty())
        throw PlainEditorError { QStringLiteral("No request was specified.") };
    if (mode.trimmed().isEmpty())
        throw PlainEditorError { QStringLiteral("No assist mode was specified.") };
    QJsonObject body { { QStringLiteral("ask"), ask }, { QStringLiteral("mode"), mode } };
    // These two may be missing; empty or non-text values are left out of the body instead of being
    // sent as empty text.
    for (const char *optional : { "imageBase64", "recipeSummary" })
        if (const QString value = textOf(message, optional); !value.isEmpty())
            body.insert(QLatin1String(optional), value);
    RequestOptions options = quiet();
    // Allows five minutes for an answer, set on this call's own copy of the options, so the font
    // requests keep theirs.
    options.receiveTimeout = 300s;
    QCoro::Task<HttpResponse> posting = m_http.post(
        DioClient::url(QStringLiteral("/media/canvas-assist")), RequestBody::json(body).sentOnce(), options);
    const HttpResponse response = co_await std::move(posting);
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw DocumentIoException(QStringLiteral("The assistant's answer was malformed."));
    const QJsonValue choices = data.toObject().value(QStringLiteral("options"));
    // A missing list counts as no options and becomes an empty array, but one that is present with
    // another type, null included, is an error.
    if (!choices.isUndefined() && !choices.isArray())
        throw DocumentIoException(QStringLiteral("The assistant's answer was malformed."));
    co_return EditorFields { { QStringLiteral("options"), choices.isArray() ? choices : QJsonValue(QJsonArray()) } };
}
