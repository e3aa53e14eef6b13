#pragma once

#include "models/brand_kit.h"
#include "models/document.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BrandKitRepository;
class DioClient;
class DocumentService;
class QWidget;

// A message to the image editor: its type, then its fields in the order
// they are written (a QJsonObject would sort them).
using EditorFields = QList<std::pair<QString, QJsonValue>>;
QByteArray writeEditorMessage(const QString &type, const EditorFields &fields);

// What the image editor asks of the app because the page cannot reach the
// service or the user's files: an image from the library, a background
// removed, the brand kit with its thumbnails and fonts, an image by id, the
// font catalog and one font, and the canvas assistant. Each request gets
// exactly one reply carrying its "requestId" (none without one, none once
// the page has gone); replies go out in the order they are ready. Brand
// thumbnails, brand fonts and fonts are cached for the page's life, and
// only successes are.
class ImageEditorRequests : public QObject
{
    Q_OBJECT

public:
    using Reply = std::function<void(QByteArray message)>;
    // Opens the library picker over the page; the picked image, or none.
    using LibraryPicker = std::function<QCoro::Task<std::optional<Document>>(QWidget *page)>;

    // Every request goes over `http`.
    ImageEditorRequests(QWidget *page, DioClient &http, Reply reply, LibraryPicker picker);
    ~ImageEditorRequests() override;

    // Whether a message type is one of the requests.
    static bool isRequest(const QString &type);
    // Answers the (checked) request on its own; never throws.
    void handle(const QJsonObject &message);

private:
    QCoro::Task<void> run(QJsonObject message);
    QCoro::Task<EditorFields> libraryImage();
    QCoro::Task<EditorFields> removeBackground(QJsonObject message);
    QCoro::Task<EditorFields> brandKit();
    QCoro::Task<EditorFields> brandImage(QJsonObject message);
    QCoro::Task<EditorFields> brandFonts();
    QCoro::Task<EditorFields> artifactImage(QJsonObject message);
    QCoro::Task<EditorFields> fontCatalog();
    QCoro::Task<EditorFields> font(QJsonObject message);
    QCoro::Task<EditorFields> canvasAssist(QJsonObject message);

    QCoro::Task<std::optional<BrandKit>> chooseBrandKit();
    QCoro::Task<std::optional<QString>> brandImageThumbnail(QString id);
    QCoro::Task<std::optional<QJsonObject>> fetchBrandFont(QString id, std::optional<BrandKit> kit);
    // The document and its bytes, fetched with the user's token; none when
    // there is no such document or it has no file yet.
    QCoro::Task<std::optional<std::pair<Document, QByteArray>>> fetchDocument(QString id);
    // The same for the document a request's "id" names; throws noneText
    // when it names none and missingText when fetchDocument finds none.
    QCoro::Task<std::pair<Document, QByteArray>> requestedDocument(
        QJsonObject message, QString noneText, QString missingText);

    QPointer<QWidget> m_page;
    DioClient &m_http;
    Reply m_reply;
    LibraryPicker m_picker;
    std::shared_ptr<DocumentService> m_documents;
    std::shared_ptr<BrandKitRepository> m_brandKits;
    QHash<QString, QString> m_thumbnails;
    QHash<QString, QJsonObject> m_brandFonts;
    QHash<QString, QJsonObject> m_fonts;
};
