#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

class RequestBody;
struct FormField;

// What reaches the log file of a request or reply: secrets (passwords,
// tokens, keys, signatures, one-time codes, cookies, credentials) appear
// only as present or absent, in JSON bodies, form bodies, query strings and
// the user part of an address alike.
namespace logmask {

inline constexpr int kRequestBodyLimit = 200;
inline constexpr int kReplyBodyLimit = 1000;

QString presentMarker();
QString absentMarker();

// A body member or form field whose value is secret; case, "-", "_" and "."
// do not count ("private_key_pem" is "privateKeyPem").
bool isSensitiveKey(const QString &key);
// A query or form parameter whose value is secret: the above, and every
// name that holds "key" or ends in "sig" (the parts of a signed link).
bool isSensitiveQueryKey(const QString &key);

// {key: value, key: value} and [a, b], sensitive values masked at any depth.
QString maskJson(const QJsonValue &value);

// A body as text: JSON decoded and masked, a url-encoded form masked per
// field, anything else in its plain text form.
QString maskBytes(const QByteArray &bytes, const QByteArray &contentType = {});

// The masked text of a request body; empty when there is none.
QString maskBody(const RequestBody &body);

// " [Data: <masked body>]", cut to its first 200 characters + "...]" when
// longer; empty when there is no body.
QString requestSuffix(const RequestBody &body);

// The URI with the values of sensitive query (and fragment) keys masked,
// and a user name or password in it shown only as present.
QString maskUrl(const QUrl &url);

// A reply body for the log: masked and capped.
QString replyBody(const QByteArray &bytes);

// The log form of a multipart form.
QString describeForm(const QList<FormField> &fields);

} // namespace logmask
