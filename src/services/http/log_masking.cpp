#include "services/http/log_masking.h"

#include "services/http/http_types.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <limits>

namespace logmask {

namespace {
bool isEmptyValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return true;
    case QJsonValue::String:
        return value.toString().isEmpty();
    case QJsonValue::Array:
        return value.toArray().isEmpty();
    case QJsonValue::Object:
        return value.toObject().isEmpty();
    default:
        return false;
    }
}

QString marker(bool present)
{
    return present ? presentMarker() : absentMarker();
}

// "a=1&password=x" with each sensitive value masked; keys stay as sent.
QString maskPairs(const QString &text)
{
    if (text.isEmpty())
        return text;
    QStringList parts = text.split(QLatin1Char('&'));
    for (QString &part : parts) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        const QString rawKey = eq < 0 ? part : part.left(eq);
        const QString key
            = QUrl::fromPercentEncoding(QString(rawKey).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
        if (!isSensitiveKey(key))
            continue;
        const bool present = eq >= 0 && eq + 1 < part.size();
        part = rawKey + QLatin1Char('=') + marker(present);
    }
    return parts.join(QLatin1Char('&'));
}

QString cut(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit);
}
} // namespace

QString presentMarker()
{
    return QStringLiteral("<present>");
}

QString absentMarker()
{
    return QStringLiteral("<absent>");
}

bool isSensitiveKey(const QString &key)
{
    const QString lower = key.toLower();
    static const char *const contained[]
        = { "password", "secret", "token", "authorization", "credential", "cookie", "passcode" };
    for (const char *word : contained) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    if (lower.endsWith(QLatin1String("key")))
        return true;
    return lower == QLatin1String("otp") || lower == QLatin1String("code") || lower == QLatin1String("pin");
}

namespace {
// Writes the masked form into `out`, stopping once it is longer than
// `limit`: a log line keeps only the first 200 characters of a body, and a
// large body need not be written whole to find them.
void appendMasked(const QJsonValue &value, QString &out, qsizetype limit)
{
    if (out.size() > limit)
        return;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = object.begin(); it != object.end() && out.size() <= limit; ++it) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            out += it.key();
            out += QStringLiteral(": ");
            if (isSensitiveKey(it.key()))
                out += marker(!isEmptyValue(it.value()));
            else
                appendMasked(it.value(), out, limit);
        }
        out += QLatin1Char('}');
        return;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        out += QLatin1Char('[');
        bool first = true;
        for (auto it = array.begin(); it != array.end() && out.size() <= limit; ++it) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            appendMasked(*it, out, limit);
        }
        out += QLatin1Char(']');
        return;
    }
    if (value.isNull() || value.isUndefined())
        out += QStringLiteral("null");
    else
        out += json::textForm(value);
}

QString maskJsonUpTo(const QJsonValue &value, qsizetype limit)
{
    QString out;
    appendMasked(value, out, limit);
    return out;
}
} // namespace

QString maskJson(const QJsonValue &value)
{
    return maskJsonUpTo(value, std::numeric_limits<qsizetype>::max());
}

QString maskBytes(const QByteArray &bytes, const QByteArray &contentType)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray type = contentType.toLower();
    if (type.contains("application/x-www-form-urlencoded"))
        return maskPairs(QString::fromUtf8(bytes));
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError)
            return doc.isObject() ? maskJson(doc.object()) : maskJson(doc.array());
    }
    return QString::fromUtf8(bytes);
}

QString maskBody(const RequestBody &body)
{
    if (body.isEmpty())
        return {};
    if (body.isMultipart())
        return body.logDescription();
    if (const std::optional<QJsonValue> value = body.jsonValue())
        return maskJson(*value);
    return maskBytes(body.bytes(), body.contentType());
}

QString requestSuffix(const RequestBody &body)
{
    if (body.isEmpty())
        return {};
    const std::optional<QJsonValue> value = body.jsonValue();
    const QString text = value ? maskJsonUpTo(*value, kRequestBodyLimit) : maskBody(body);
    if (text.size() > kRequestBodyLimit)
        return QStringLiteral(" [Data: ") + text.left(kRequestBodyLimit) + QStringLiteral("...]");
    return QStringLiteral(" [Data: ") + text + QLatin1Char(']');
}

QString maskUrl(const QUrl &url)
{
    if (!url.hasQuery())
        return url.toString(QUrl::FullyEncoded);
    QUrl base = url;
    base.setQuery(QString());
    base.setFragment(QString());
    return base.toString(QUrl::FullyEncoded) + QLatin1Char('?') + maskPairs(url.query(QUrl::FullyEncoded));
}

QString replyBody(const QByteArray &bytes)
{
    const QString text = maskBytes(bytes);
    if (text.size() > kReplyBodyLimit)
        return cut(text, kReplyBodyLimit) + QStringLiteral("...");
    return text;
}

QString describeForm(const QList<FormField> &fields)
{
    QStringList entries;
    for (const FormField &field : fields) {
        if (field.isFile)
            entries.append(field.name + QStringLiteral(": <file ") + field.fileName + QLatin1Char('>'));
        else if (isSensitiveKey(field.name))
            entries.append(field.name + QStringLiteral(": ") + marker(!field.value.isEmpty()));
        else
            entries.append(field.name + QStringLiteral(": ") + field.value);
    }
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace logmask
