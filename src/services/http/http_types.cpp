#include "services/http/http_types.h"

#include "services/http/log_masking.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_callback) {
        auto callback = m_callback;
        callback();
    }
}

void CancelToken::onCancel(std::function<void()> callback)
{
    m_callback = std::move(callback);
}

RequestBody RequestBody::json(const QJsonValue &value)
{
    RequestBody body;
    body.m_kind = Kind::Bytes;
    body.m_contentType = "application/json";
    body.m_json = value;
    if (value.isObject())
        body.m_bytes = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body.m_bytes = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else // a bare scalar: write it as the single element of an array, unwrapped
        body.m_bytes = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return body;
}

RequestBody RequestBody::raw(const QByteArray &bytes, const QByteArray &contentType)
{
    RequestBody body;
    body.m_kind = Kind::Bytes;
    body.m_bytes = bytes;
    body.m_contentType = contentType;
    return body;
}

RequestBody RequestBody::sentOnce() const
{
    RequestBody body = *this;
    body.m_sentOnce = true;
    return body;
}

RequestBody RequestBody::multipart(std::function<QHttpMultiPart *()> factory, QString logDescription)
{
    RequestBody body;
    body.m_kind = Kind::Multipart;
    body.m_factory = std::move(factory);
    body.m_logDescription = std::move(logDescription);
    return body;
}

FormField FormField::text(QString name, QString value)
{
    FormField field;
    field.name = std::move(name);
    field.value = std::move(value);
    return field;
}

FormField FormField::file(QString name, QString fileName, QByteArray bytes, QByteArray contentType)
{
    FormField field;
    field.name = std::move(name);
    field.fileName = std::move(fileName);
    field.fileBytes = std::move(bytes);
    field.contentType = std::move(contentType);
    field.isFile = true;
    return field;
}

namespace {
QByteArray quotedForDisposition(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return out;
}
} // namespace

RequestBody RequestBody::multipartForm(QList<FormField> fields)
{
    const QString description = logmask::describeForm(fields);
    auto factory = [fields]() {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const FormField &field : fields) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=\"" + quotedForDisposition(field.name) + "\"";
            if (field.isFile) {
                disposition += "; filename=\"" + quotedForDisposition(field.fileName) + "\"";
                part.setHeader(QNetworkRequest::ContentTypeHeader, field.contentType);
                part.setBody(field.fileBytes);
            } else {
                part.setBody(field.value.toUtf8());
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            multipart->append(part);
        }
        return multipart;
    };
    return multipart(std::move(factory), description);
}

QJsonValue HttpResponse::json() const
{
    return json::parseValue(body);
}

QJsonObject HttpResponse::jsonObject() const
{
    return json().toObject();
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpError::HttpError(
    Kind kind, QString message, std::optional<int> statusCode, QByteArray body, QString method, QString uri)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_body(std::move(body))
    , m_method(std::move(method))
    , m_uri(std::move(uri))
    , m_what(m_message.toUtf8())
{ }

QJsonValue HttpError::jsonBody() const
{
    HttpResponse response;
    response.body = m_body;
    return response.json();
}

namespace {
constexpr std::array kHttpErrorKindNames { WireWord { HttpError::Kind::ConnectionTimeout, "connectionTimeout" },
    WireWord { HttpError::Kind::SendTimeout, "sendTimeout" },
    WireWord { HttpError::Kind::ReceiveTimeout, "receiveTimeout" },
    WireWord { HttpError::Kind::BadResponse, "badResponse" }, WireWord { HttpError::Kind::Cancel, "cancel" },
    WireWord { HttpError::Kind::ConnectionError, "connectionError" },
    WireWord { HttpError::Kind::BadCertificate, "badCertificate" }, WireWord { HttpError::Kind::Unknown, "unknown" } };
} // namespace

QString HttpError::kindName(Kind kind)
{
    return wire::wordOf(kHttpErrorKindNames, kind, "unknown");
}
