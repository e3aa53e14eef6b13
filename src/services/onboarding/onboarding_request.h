#pragma once

#include "services/http/http_types.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// Shared pieces of the onboarding clients' requests and replies.
namespace onboardingrequest {

// `id` as one percent-encoded path segment; OnboardingIdError for "", "."
// and "..", which the network stack would read as steps of the path.
QString segment(const QString &id);

// The reply body when it is a JSON object, else none.
std::optional<QJsonObject> objectBody(const QByteArray &body);

// The reply body as an object; OnboardingShapeError(prefix + body) else.
QJsonObject requireObject(const HttpResponse &reply, const QString &prefix);

// Options for a request whose non-2xx answers the caller handles itself.
RequestOptions quiet();

// A body for a POST that sends a decision: never sent twice by the
// network layer.
RequestBody decision(const QJsonObject &body);

} // namespace onboardingrequest
