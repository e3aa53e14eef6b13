/*
 * Reads reply bodies and builds the path segments, options and bodies that the onboarding clients
 * send. Objects are read in two strengths: objectBody yields none for any other shape and leaves
 * the choice to the caller, while requireObject builds on it and throws with the text from
 * bodyText. Nothing is kept between calls.
 */
#include "services/onboarding/onboarding_request.h"

#include "services/onboarding/onboarding_errors.h"
#include "utils/json_reader.h"
#include "utils/path_segment.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

QString onboardingreply::bodyText(const QByteArray &body)
{
    // Blank bodies end here, so a shape error for one shows its prefix alone.
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Lists and objects in compact form; a scalar or non-JSON body as it came.
    if (error.error != QJsonParseError::NoError || document.isNull())
        return QString::fromUtf8(body.trimmed());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

std::optional<QString> onboardingreply::errorMessage(const QByteArray &body)
{
    const std::optional<QJsonObject> object = json::parseObject(body);
    if (!object)
        return std::nullopt;
    // A missing key reads as undefined and gives none, as {"message": 5} does; an empty string
    // still counts as a message.
    const QJsonValue message = object->value(QStringLiteral("message"));
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

namespace onboardingrequest {

QString segment(const QString &id)
{
    const std::optional<QString> encoded = pathsegment::encode(id);
    if (!encoded)
        throw OnboardingIdError(id);
    return *encoded;
}

std::optional<QJsonObject> objectBody(const QByteArray &body)
{
    return json::parseObject(body);
}

QJsonObject requireObject(const HttpResponse &reply, const QString &prefix)
{
    if (std::optional<QJsonObject> object = objectBody(reply.body))
        return *object;
    throw OnboardingShapeError(prefix + onboardingreply::bodyText(reply.body));
}

RequestOptions quiet()
{
    RequestOptions options;
    options.suppressErrorToast = true;
    return options;
}

RequestBody decision(const QJsonObject &body)
{
    return RequestBody::json(body).sentOnce();
}

} // namespace onboardingrequest
