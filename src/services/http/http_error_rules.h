#pragma once

#include "services/http/http_types.h"
#include "services/notice_sink.h"

#include <QString>
#include <optional>

// The decisions of the shared client's error handler that depend only on the
// failed request: which toast, whether a 401 is a session problem, whether
// the account belongs to the other edition. Kept pure so they can be tested
// case by case.
namespace httprules {

// Paths whose own screens speak for their failures (no network toast).
bool isSignInScreenPath(const QString &path);
// Paths whose 401 never enters the refresh-and-repeat step.
bool skips401Step(const QString &path);

// The body's "error" in text form, lower-cased; none when the body is not
// a JSON object or has no such field.
std::optional<QString> errorCode(const QByteArray &body);

struct LogoutDecision
{
    bool sessionProblem = true;
    QString debugLine;
};
LogoutDecision shouldLogoutOn401(const HttpError &error);

// The network toast for a failure, or none.
std::optional<Toast> networkToast(const HttpError &error, const QString &path);

// The permission-denied toast text for a non-session 401.
QString permissionText(const QByteArray &body);

std::optional<BrandMismatchNotice> brandMismatch(const QByteArray &body);

// The provider key of a connector-expired reply when a reconnect applies.
// Only known provider keys pass: the word ends up in a request path.
std::optional<QString> reconnectProvider(const QByteArray &body);
bool isKnownProvider(const QString &provider);

} // namespace httprules
