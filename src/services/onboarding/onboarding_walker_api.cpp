/*
 * Sends the setup walker's requests and maps the replies to records. Calls that need an object go
 * through objectReply, which passes it on to a record's fromJson or to listUnder; commits of a
 * substep go through commitSubstep, which accepts any body. The hint, scrape, ingestion and
 * research-context calls catch their failures and ask for no error toast, while the other calls
 * let exceptions reach the caller. The coroutine that awaits the transport holds its own shared
 * pointer to it, because the client may be gone when the reply arrives.
 */
#include "services/onboarding/onboarding_walker_api.h"

#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_request.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrlQuery>
#include <utility>

using onboardingrequest::requireObject;
using onboardingrequest::segment;

namespace {

const QByteArray kGet = QByteArrayLiteral("GET");
const QByteArray kPost = QByteArrayLiteral("POST");

QString substepPath(const QString &moduleId, const QString &substepId, const char *action)
{
    // Each id is encoded on its own, so a slash inside one cannot add a path level; "connect"
    // twice with "commit" gives /onboarding/substep/connect/connect/commit. A bad id throws here,
    // before the caller has sent anything.
    return QStringLiteral("/onboarding/substep/") + segment(moduleId) + QLatin1Char('/') + segment(substepId)
        + QLatin1Char('/') + QLatin1String(action);
}

QUrlQuery professionQuery(const QString &professionType)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("professionType"), professionType);
    return query;
}

template<typename Parse> auto listUnder(const QJsonObject &reply, const QString &key, Parse parse)
{
    // The element type is whatever parse returns; decltype only inspects the call and does not run
    // it.
    QList<decltype(parse(QJsonObject()))> out;
    const QJsonValue list = reply.value(key);
    // An absent key and an explicit null both mean an empty list; a value such as {} or "x" is an
    // error instead.
    if (list.isUndefined() || list.isNull())
        return out;
    if (!list.isArray())
        throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(key));
    for (const QJsonValue &item : list.toArray()) {
        // Entries that are not objects are dropped, so [{...}, 3, null] gives one record; an
        // exception from parse ends the whole read.
        if (item.isObject())
            out.append(parse(item.toObject()));
    }
    return out;
}

// A request whose reply must be a JSON object; anything else throws with
// `shapeLine` before the reply's text. The transport travels by value, so it
// lives as long as the request.
QCoro::Task<QJsonObject> objectReply(std::shared_ptr<OnboardingHttp> http, QByteArray method, QString path,
    QString shapeLine, QUrlQuery query = {}, RequestBody body = {})
{
    const HttpResponse reply = co_await http->request(std::move(method), std::move(path), query, std::move(body));
    co_return requireObject(reply, shapeLine);
}

// A profession's list under `key` of a GET reply that must be an object.
template<typename Parse>
auto professionList(std::shared_ptr<OnboardingHttp> http, QString path, QString professionType, QString key,
    Parse parse) -> QCoro::Task<decltype(listUnder(QJsonObject(), key, parse))>
{
    const QString shapeLine = QStringLiteral("Unexpected GET ") + path + QStringLiteral(" shape: ");
    const QJsonObject body
        = co_await objectReply(std::move(http), kGet, path, shapeLine, professionQuery(professionType));
    co_return listUnder(body, key, parse);
}

} // namespace

OnboardingWalkerApi::OnboardingWalkerApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

OnboardingWalkerApi::OnboardingWalkerApi(DioClient &client)
    : m_http(OnboardingClientOverride::choose(client))
{ }

QCoro::Task<WalkerState> OnboardingWalkerApi::getState() const
{
    co_return WalkerState::fromJson(co_await objectReply(
        m_http, kGet, QStringLiteral("/onboarding/state"), QStringLiteral("Unexpected GET /onboarding/state shape: ")));
}

QCoro::Task<QJsonObject> OnboardingWalkerApi::commitSubstep(QJsonObject editedOutputs, QString moduleId,
    QString substepId, RequestOptions options, std::optional<QString> status) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    // Built before the request, so an id that cannot be a segment throws with nothing committed.
    const QString path = substepPath(moduleId, substepId, "commit");
    // The outputs are nested under one key, and status joins them only when given:
    // {"editedOutputs":{...}} without it, {"editedOutputs":{...},"status":"..."} with it.
    QJsonObject body { { QStringLiteral("editedOutputs"), editedOutputs } };
    if (status)
        body.insert(QStringLiteral("status"), *status);
    const HttpResponse reply
        = co_await http->request(kPost, path, {}, onboardingrequest::decision(body), std::move(options));
    co_return onboardingrequest::objectBody(reply.body).value_or(QJsonObject {});
}

QCoro::Task<void> OnboardingWalkerApi::commitConnect(QStringList selectedProviders, bool skipped) const
{
    QJsonObject outputs { { QStringLiteral("selectedProviders"), QJsonArray::fromStringList(selectedProviders) } };
    // The key is left out when false, unlike in commitConditionalConnect: one provider "a" sends
    // {"selectedProviders":["a"]}, a skip with none sends {"selectedProviders":[],"skipped":true}.
    if (skipped)
        outputs.insert(QStringLiteral("skipped"), true);
    const QJsonObject reply = co_await commitSubstep(outputs, QStringLiteral("connect"), QStringLiteral("connect"));
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingWalkerApi::commitConditionalConnect(QStringList selectedProviders, bool skipped) const
{
    // skipped goes out whether true or false, so the body has the same two keys in both cases.
    const QJsonObject outputs { { QStringLiteral("selectedProviders"), QJsonArray::fromStringList(selectedProviders) },
        { QStringLiteral("skipped"), skipped } };
    const QJsonObject reply
        = co_await commitSubstep(outputs, QStringLiteral("conditional-connect"), QStringLiteral("pick"));
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingWalkerApi::commitAchievementPicks(QStringList picks) const
{
    // An empty list sends {"picks":[]} with no skipped key, which is not the same body as
    // commitAchievementSkip's; call that one for a skip.
    const QJsonObject outputs { { QStringLiteral("picks"), QJsonArray::fromStringList(picks) } };
    const QJsonObject reply
        = co_await commitSubstep(outputs, QStringLiteral("achievement-proposal"), QStringLiteral("pick"));
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingWalkerApi::commitAchievementSkip() const
{
    const QJsonObject outputs { { QStringLiteral("picks"), QJsonArray {} }, { QStringLiteral("skipped"), true } };
    const QJsonObject reply
        = co_await commitSubstep(outputs, QStringLiteral("achievement-proposal"), QStringLiteral("pick"));
    Q_UNUSED(reply);
}

QCoro::Task<SubstepGenerateResult> OnboardingWalkerApi::generateSubstep(
    QString moduleId, QString substepId, bool force) const
{
    // Without force the body is {} rather than absent. It is not marked sent-once, unlike a
    // commit's.
    QJsonObject body;
    if (force)
        body.insert(QStringLiteral("force"), true);
    // The path is built while the arguments are evaluated, so a bad id throws before objectReply
    // starts. The dots in the shape text mean that the error does not say which substep it was.
    co_return SubstepGenerateResult::fromJson(
        co_await objectReply(m_http, kPost, substepPath(moduleId, substepId, "generate"),
            QStringLiteral("Unexpected POST /onboarding/substep/.../generate shape: "), {}, RequestBody::json(body)));
}

QCoro::Task<WalkerCompletion> OnboardingWalkerApi::complete() const
{
    co_return WalkerCompletion::fromJson(co_await objectReply(m_http, kPost, QStringLiteral("/onboarding/complete"),
        QStringLiteral("Unexpected POST /onboarding/complete shape: "), {}, RequestBody().sentOnce()));
}

QCoro::Task<std::optional<IdentityHint>> OnboardingWalkerApi::getIdentityHint() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    // The try spans reading the reply as well as sending, so a field of the wrong kind also ends
    // as none.
    try {
        const HttpResponse reply = co_await http->request(
            kGet, QStringLiteral("/onboarding/identity-hint"), {}, {}, onboardingrequest::quiet());
        const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
        if (!body)
            co_return std::nullopt;
        const QJsonValue data = body->value(QStringLiteral("data"));
        // A missing or null data passes and is read as {}, leaving isEmpty to decide; a list,
        // number or string there gives none at once.
        if (!data.isObject() && !data.isNull() && !data.isUndefined())
            co_return std::nullopt;
        IdentityHint hint = IdentityHint::fromJson(data.toObject());
        if (hint.isEmpty())
            co_return std::nullopt;
        co_return hint;
    } catch (const std::exception &) {
        // The hint only pre-fills a form; without it the user types.
        co_return std::nullopt;
    }
}

QCoro::Task<QList<ResearchSubstepEntry>> OnboardingWalkerApi::listResearchSubsteps(QString professionType) const
{
    // Not a coroutine: it returns professionList's task, which owns the moved profession and a
    // copy of the transport, so the task does not depend on this client.
    return professionList(m_http, QStringLiteral("/onboarding/config/substeps/research"), std::move(professionType),
        QStringLiteral("substeps"), &ResearchSubstepEntry::fromJson);
}

QCoro::Task<QList<PersonaConnectionEntry>> OnboardingWalkerApi::listPersonaConnections(QString professionType) const
{
    return professionList(m_http, QStringLiteral("/onboarding/persona-connections"), std::move(professionType),
        QStringLiteral("connections"), &PersonaConnectionEntry::fromJson);
}

QCoro::Task<LinkedInCompanyAnchor> OnboardingWalkerApi::getLinkedInCompanies() const
{
    co_return LinkedInCompanyAnchor::fromJson(
        co_await objectReply(m_http, kGet, QStringLiteral("/onboarding/linkedin/companies"),
            QStringLiteral("Unexpected GET /onboarding/linkedin/companies shape: ")));
}

QCoro::Task<void> OnboardingWalkerApi::triggerScrape() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    try {
        // Marked sent-once and quiet: a failure shows no toast, and the catch below turns it into
        // a log line, so awaiting callers carry on as after a success.
        const HttpResponse reply = co_await http->request(kPost, QStringLiteral("/onboarding/scrape/trigger"), {},
            RequestBody().sentOnce(), onboardingrequest::quiet());
        Q_UNUSED(reply);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OnboardingWalkerApi] triggerScrape failed (fire-and-forget): ")
                + QString::fromUtf8(error.what());
    }
}

QCoro::Task<QList<IngestionConnectorStatus>> OnboardingWalkerApi::getIngestionStatus() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    try {
        // Polled every few seconds: a failure must not toast each time.
        const HttpResponse reply = co_await http->request(
            kGet, QStringLiteral("/onboarding/ingestion-status"), {}, {}, onboardingrequest::quiet());
        const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
        if (!body)
            co_return QList<IngestionConnectorStatus> {};
        // listUnder runs inside the try, so a connectors value that is not a list, or an entry
        // that fails to parse, empties the whole result instead of throwing.
        co_return listUnder(*body, QStringLiteral("connectors"), &IngestionConnectorStatus::fromJson);
    } catch (const std::exception &) {
        co_return QList<IngestionConnectorStatus> {};
    }
}

QCoro::Task<void> OnboardingWalkerApi::requestAssistedConnect(QString category, QStringList vendorNames) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QJsonObject body { { QStringLiteral("category"), category } };
    // No names means no key, so the body is just {"category":"..."}; an empty array is not sent.
    if (!vendorNames.isEmpty())
        body.insert(QStringLiteral("vendorNames"), QJsonArray::fromStringList(vendorNames));
    const HttpResponse reply = co_await http->request(
        kPost, QStringLiteral("/onboarding/assisted-connect"), {}, onboardingrequest::decision(body));
    Q_UNUSED(reply);
}

QCoro::Task<ModulePickerCatalog> OnboardingWalkerApi::generateModulePicker() const
{
    co_return ModulePickerCatalog::fromJson(
        co_await objectReply(m_http, kPost, QStringLiteral("/onboarding/substep/module-picker/picker/generate"),
            QStringLiteral("Unexpected module-picker generate shape: "), {}, RequestBody::json(QJsonObject {})));
}

QCoro::Task<bool> OnboardingWalkerApi::goBack() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply
        = co_await http->request(kPost, QStringLiteral("/onboarding/walker/back"), {}, RequestBody().sentOnce());
    // Either sign of no earlier step is enough. The text is not parsed: 200 with {} gives true,
    // 204 gives false, and so does 200 with only blanks.
    co_return reply.statusCode != 204 && !reply.body.trimmed().isEmpty();
}

QCoro::Task<void> OnboardingWalkerApi::markIntroComplete(std::optional<QJsonObject> data) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QJsonObject body;
    // Given data is wrapped twice, as
    // {"introduction":{"data":{...}},"introductionStatus":"COMPLETED"}; without it only the status
    // is sent. An empty object still counts as given.
    if (data)
        body.insert(QStringLiteral("introduction"), QJsonObject { { QStringLiteral("data"), *data } });
    body.insert(QStringLiteral("introductionStatus"), QStringLiteral("COMPLETED"));
    const HttpResponse reply = co_await http->request(
        QByteArrayLiteral("PUT"), QStringLiteral("/onboarding/step/introduction"), {}, RequestBody::json(body));
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingWalkerApi::selectLinkedInCompany(QString slug) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QJsonObject sent { { QStringLiteral("slug"), slug } };
    const HttpResponse reply = co_await http->request(
        kPost, QStringLiteral("/onboarding/linkedin/select-company"), {}, onboardingrequest::decision(sent));
    Q_UNUSED(reply);
}

QCoro::Task<void> OnboardingWalkerApi::patchResearchContextIdentity(QString identity) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QJsonObject sent { { QStringLiteral("context"), identity } };
    try {
        // Quiet goes with the catch: the failure is neither shown as a toast nor passed on, so a
        // caller cannot tell from this call whether the text was stored.
        const HttpResponse reply = co_await http->request(QByteArrayLiteral("PATCH"),
            QStringLiteral("/onboarding/research-context/identity"), {}, RequestBody::json(sent),
            onboardingrequest::quiet());
        Q_UNUSED(reply);
    } catch (const std::exception &error) {
        // The error only: the identity text is the user's own words.
        qDebug().noquote() << QStringLiteral("[OnboardingWalkerApi] patchResearchContextIdentity soft-fail: ")
                + QString::fromUtf8(error.what());
    }
}
