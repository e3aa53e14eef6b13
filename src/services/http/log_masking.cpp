#include "services/http/log_masking.h"

#include "services/http/http_types.h"

namespace logmask {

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

QString describeForm(const QList<FormField> &fields)
{
    QStringList entries;
    for (const FormField &field : fields) {
        if (field.isFile)
            entries.append(field.name + QStringLiteral(": <file ") + field.fileName + QLatin1Char('>'));
        else if (isSensitiveKey(field.name))
            entries.append(
                field.name + QStringLiteral(": ") + (field.value.isEmpty() ? absentMarker() : presentMarker()));
        else
            entries.append(field.name + QStringLiteral(": ") + field.value);
    }
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString statusText(const HttpError &error)
{
    return error.statusCode() ? QString::number(*error.statusCode()) : QStringLiteral("null");
}

QString replyBodyText(const QByteArray &body)
{
    return body.isEmpty() ? QStringLiteral("null") : replyBody(body);
}

} // namespace logmask
