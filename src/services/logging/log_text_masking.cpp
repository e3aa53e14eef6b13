#include "services/logging/log_text_masking.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
        if (!isSensitiveQueryKey(key))
            continue;
        const bool present = eq >= 0 && eq + 1 < part.size();
        part = rawKey + QLatin1Char('=') + marker(present);
    }
    return parts.join(QLatin1Char('&'));
}

// The key in lower case without separators: "X-Amz-Signature",
// "access_token" and "privateKeyPem" are matched as "xamzsignature",
// "accesstoken" and "privatekeypem".
QString foldedKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char(' '))
            out += c.toLower();
    }
    return out;
}

QString cut(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit);
}

// Where the JSON value opened at `start` ("{" or "[") closes, one past its
// last character; none when it does not close within the line. Brackets
// inside strings do not count.
qsizetype closingOf(const QString &text, qsizetype start)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"')
            inString = true;
        else if (c == u'{' || c == u'[')
            ++depth;
        else if ((c == u'}' || c == u']') && --depth == 0)
            return i + 1;
    }
    return -1;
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
    const QString word = foldedKey(key);
    static const char *const contained[] = { "password", "secret", "token", "authorization", "credential", "cookie",
        "passcode", "signature", "privatekey" };
    for (const char *part : contained) {
        if (word.contains(QLatin1String(part)))
            return true;
    }
    if (word.endsWith(QLatin1String("key")))
        return true;
    return word == QLatin1String("otp") || word == QLatin1String("code") || word == QLatin1String("pin");
}

bool isSensitiveQueryKey(const QString &key)
{
    if (isSensitiveKey(key))
        return true;
    // A signed storage link carries its proof in the query under names of
    // the storage's own ("sig", "Key-Pair-Id"): anything naming a key or a
    // signature is a part of the proof.
    const QString word = foldedKey(key);
    return word.contains(QLatin1String("key")) || word.endsWith(QLatin1String("sig"));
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

} // namespace

QString maskJsonUpTo(const QJsonValue &value, qsizetype limit)
{
    QString out;
    appendMasked(value, out, limit);
    return out;
}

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

QString maskUrl(const QUrl &url)
{
    QUrl base = url;
    base.setUserInfo(QString());
    base.setQuery(QString());
    base.setFragment(QString());
    QString text = base.toString(QUrl::FullyEncoded);
    // A name and password written into the address are as secret as a
    // token: only their presence is told.
    if (!url.userInfo().isEmpty()) {
        const qsizetype authority = text.indexOf(QStringLiteral("//"));
        if (authority >= 0)
            text.insert(authority + 2, presentMarker() + QLatin1Char('@'));
    }
    if (url.hasQuery())
        text += QLatin1Char('?') + maskPairs(url.query(QUrl::FullyEncoded));
    if (url.hasFragment())
        text += QLatin1Char('#') + maskPairs(url.fragment(QUrl::FullyEncoded));
    return text;
}

QString replyBody(const QByteArray &bytes)
{
    QString text = maskBytes(bytes);
    if (text.size() > kReplyBodyLimit)
        return cut(text, kReplyBodyLimit) + QStringLiteral("...");
    return text;
}

QString maskLine(const QString &line)
{
    // JSON first, so an address inside a value is masked by the pass below.
    QString text;
    qsizetype from = 0;
    // A bound on the candidates tried, so a line full of brackets stays cheap.
    int tries = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if ((c != u'{' && c != u'[') || tries >= 64)
            continue;
        ++tries;
        const qsizetype end = closingOf(line, i);
        if (end < 0)
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.mid(i, end - i).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            continue;
        text += line.mid(from, i - from);
        text += replyBody(document.toJson(QJsonDocument::Compact));
        from = end;
        i = end - 1;
    }
    text += line.mid(from);

    static const QRegularExpression address(
        QStringLiteral("\\b(?:https?|wss?)://[^\\s\"'<>{}]+"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = address.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString found = match.captured();
        // Punctuation that ends a sentence or a list is no part of the address.
        qsizetype end = match.capturedEnd();
        while (!found.isEmpty() && QStringLiteral(".,;:)]").contains(found.back())) {
            found.chop(1);
            --end;
        }
        out += text.mid(last, match.capturedStart() - last);
        out += maskUrl(QUrl(found, QUrl::TolerantMode));
        last = end;
    }
    out += text.mid(last);
    return out;
}

} // namespace logmask
