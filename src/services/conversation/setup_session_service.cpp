/*
 * Opens a setup session with a single POST and turns the reply's "data" object into a
 * SetupSessionHandle. The two enums travel as fixed words looked up in the tables below, and ids
 * are brought to text before they enter the handle. In openSession the body is built first; from
 * the address onward, a failure is logged and leaves as a SetupSessionException.
 */
#include "services/conversation/setup_session_service.h"

#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QDebug>

namespace {
// The lookup goes by these pairs, so a new enumerator needs a row of its own here.
constexpr std::array kSetupKindWords { WireWord { SetupKind::strategy, "strategy" },
    WireWord { SetupKind::goal, "goal" }, WireWord { SetupKind::mandate, "mandate" },
    WireWord { SetupKind::routine, "routine" }, WireWord { SetupKind::subject, "subject" },
    WireWord { SetupKind::playbook, "playbook" } };

// The words cannot be derived from the enumerator names: newSession goes out as "new" and
// dashboardTyped as "dashboard-typed".
constexpr std::array kOriginHintWords { WireWord { SetupOriginHint::newSession, "new" },
    WireWord { SetupOriginHint::restrategize, "restrategize" }, WireWord { SetupOriginHint::edit, "edit" },
    WireWord { SetupOriginHint::dashboardTyped, "dashboard-typed" } };
} // namespace

QString toWire(SetupKind kind)
{
    return wire::wordOf(kSetupKindWords, kind);
}

QString toWire(SetupOriginHint hint)
{
    return wire::wordOf(kOriginHintWords, hint);
}

namespace {
// Ids come as text or as numbers; both are kept as text.
std::optional<QString> idText(const QJsonValue &value)
{
    if (value.isString() || value.isDouble())
        return json::textForm(value);
    // A missing key, null, a boolean, a list or an object gives no id.
    return std::nullopt;
}
} // namespace

SetupSessionHandle SetupSessionHandle::fromJson(const QJsonObject &json)
{
    // A missing conversationId does not fail here but becomes an empty string, so callers have to
    // test for it; a missing draftEntityId stays nullopt.
    return { idText(json.value(QStringLiteral("conversationId"))).value_or(QString()),
        idText(json.value(QStringLiteral("draftEntityId"))) };
}

SetupSessionService::SetupSessionService(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<SetupSessionHandle> SetupSessionService::openSession(
    QJsonObject context, SetupKind kind, SetupOriginHint originHint) const
{
    // Taken before the first wait: the request needs only the client.
    DioClient &client = *m_client;
    QJsonObject body { { QStringLiteral("kind"), toWire(kind) }, { QStringLiteral("originHint"), toWire(originHint) } };
    // An empty context leaves the key out altogether instead of sending an empty object.
    if (!context.isEmpty())
        body.insert(QStringLiteral("context"), context);
    try {
        const QString url = DioClient::url(QStringLiteral("/setup/sessions"));
        const RequestBody request = RequestBody::json(body);
        const HttpResponse response = co_await client.post(url, request);
        const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
        // A "data" that is missing, null or of another type ends here, and the exception keeps the
        // reply's status code.
        if (!data.isObject())
            throw SetupSessionException(QStringLiteral("Empty response from setup session open"), response.statusCode);
        co_return SetupSessionHandle::fromJson(data.toObject());
    } catch (const SetupSessionException &error) {
        qDebug().noquote() << QStringLiteral("[SetupSessionService] openSession failed: ") + error.toString();
        // Rethrown unchanged, so the status code from the reply reaches the caller.
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SetupSessionService] openSession failed: ")
                + QString::fromUtf8(error.what());
        // The cause goes only to the debug line; the caller gets this fixed sentence without a
        // status code.
        throw SetupSessionException(QStringLiteral("Couldn't open setup session — try again?"));
    }
}
