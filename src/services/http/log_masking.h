#pragma once

#include "services/logging/log_text_masking.h"

#include <QList>
#include <QString>

class HttpError;
class QByteArray;
class RequestBody;
struct FormField;

// The log forms of request bodies, masked as the rest of the log is
// (services/logging/log_text_masking.h).
namespace logmask {

inline constexpr int kRequestBodyLimit = 200;

// The masked text of a request body; empty when there is none.
QString maskBody(const RequestBody &body);

// " [Data: <masked body>]", cut to its first 200 characters + "...]" when
// longer; empty when there is no body.
QString requestSuffix(const RequestBody &body);

// The log form of a multipart form.
QString describeForm(const QList<FormField> &fields);

// A failure's status code, "null" when it has none.
QString statusText(const HttpError &error);

// The masked reply body, "null" when there is none.
QString replyBodyText(const QByteArray &body);

} // namespace logmask
