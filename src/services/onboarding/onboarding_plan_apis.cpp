/*
 * Turns each plan-step call into at most one HTTP request, and its reply into a typed record or a
 * typed exception. A method copies the transport into its own coroutine frame, builds the JSON
 * body if it sends one, awaits the request, maps chosen statuses of an HttpError or lets the error
 * pass, then reads the reply through planRecord, dataObject or its own shape check. How an
 * unusable reply is treated differs by call: some return a default record, others throw. The
 * objects hold no state besides the transport, so nothing here enforces an order between the
 * calls.
 */
#include "services/onboarding/onboarding_plan_apis.h"

#include "models/onboarding/onboarding_json.h"
#include "services/onboarding/onboarding_errors.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_request.h"
#include "utils/json_rules.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <utility>

namespace {

const QByteArray kPlanGet = QByteArrayLiteral("GET");
const QByteArray kPlanPost = QByteArrayLiteral("POST");

// None when the failure has no HTTP status. Comparing that with a number gives false, so such
// failures fall through the status checks to the rethrow.
std::optional<int> statusOf(const HttpError &error)
{
    return error.statusCode();
}

QString messageOr(const HttpError &error, const char *fallback)
{
    return onboardingreply::errorMessage(error.body()).value_or(QString::fromUtf8(fallback));
}

// The "data" object of a reply body, none for any other shape.
std::optional<QJsonObject> dataObject(const QByteArray &body)
{
    const std::optional<QJsonObject> object = onboardingrequest::objectBody(body);
    if (!object)
        return std::nullopt;
    const QJsonValue data = object->value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

// Keeps the rows' order. An empty list gives [], so the key that holds it is still sent.
QJsonArray jsonRows(const auto &rows)
{
    QJsonArray out;
    for (const auto &row : rows)
        out.append(row.toJson());
    return out;
}

bool isConflict(const HttpError &error)
{
    return error.statusCode() == 409;
}

void logShape(const char *component, const QByteArray &body)
{
    qDebug().noquote() << QStringLiteral("[%1] unexpected GET shape: ").arg(QLatin1String(component))
            + onboardingreply::bodyText(body);
}

// The reply's "data" object; none when the body is an object without one;
// the log line and none when the body is not an object at all.
std::optional<QJsonObject> planData(const QByteArray &body, const char *component)
{
    const std::optional<QJsonObject> object = onboardingrequest::objectBody(body);
    if (!object) {
        logShape(component, body);
        return std::nullopt;
    }
    const QJsonValue data = object->value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

// The record in the reply's "data"; an empty one where planData gives none.
template<typename T> T planRecord(const QByteArray &body, const char *component)
{
    const std::optional<QJsonObject> data = planData(body, component);
    // The default-constructed T is returned without calling T::fromJson, so T's own initialisers
    // decide what the empty plan holds.
    return data ? T::fromJson(*data) : T {};
}

} // namespace

OnboardingConnectionPlanApi::OnboardingConnectionPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<ConnectionPlanResponse> OnboardingConnectionPlanApi::getConnectionPlan() const
{
    // The copy lives in the coroutine frame, so the transport stays alive if this object is
    // destroyed while the request is pending. Nothing after the await touches a member; keep it
    // so, in the other calls too.
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        // A 409 (no committed goals yet) is a normal answer the page words.
        reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/connection-plan"), {}, {}, onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (isConflict(error))
            throw ConnectionPlanNoGoalsException();
        throw;
    }
    co_return planRecord<ConnectionPlanResponse>(reply.body, "ConnectionPlanApi");
}

OnboardingPlanSheetApi::OnboardingPlanSheetApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<PlanSheetsResponse> OnboardingPlanSheetApi::getPlanSheets() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    // Takes the reply's body or the error's, so both go through the same parse at the end.
    QByteArray body;
    try {
        const HttpResponse reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/plan-sheets"), {}, {}, onboardingrequest::quiet());
        body = reply.body;
    } catch (const HttpError &error) {
        // Every answer below 500 is read as a reply; 409 means no goals.
        const std::optional<int> status = error.statusCode();
        // Rethrows when there is no status or it lies outside 400-499. A 404 goes on: a body with
        // a "data" object would be parsed like a normal reply, and one without it gives the
        // default record.
        if (!status || *status >= 500 || *status < 400)
            throw;
        if (*status == 409)
            throw PlanSheetsNoGoalsException();
        body = error.body();
    }
    co_return planRecord<PlanSheetsResponse>(body, "PlanSheetApi");
}

OnboardingWatchPlanApi::OnboardingWatchPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<WatchPlanResponse> OnboardingWatchPlanApi::getWatchPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(kPlanGet, QStringLiteral("/onboarding/watch-plan"));
    co_return planRecord<WatchPlanResponse>(reply.body, "WatchPlanApi");
}

OnboardingRulesPlanApi::OnboardingRulesPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<RulesPlanData> OnboardingRulesPlanApi::getRulesPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        reply = co_await http->request(
            kPlanGet, QStringLiteral("/onboarding/rules-plan"), {}, {}, onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (!isConflict(error))
            throw;
        // The message stays optional instead of taking a fallback as messageOr does, so the
        // catcher can tell a 409 without a sentence from one whose sentence is empty.
        std::optional<QString> message;
        if (const std::optional<QJsonObject> body = onboardingrequest::objectBody(error.body())) {
            if (const QJsonValue text = body->value(QStringLiteral("message")); text.isString())
                message = text.toString();
        }
        throw RulesPlanNoGoalsException(message);
    }
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    // A body that is no object yields a null value here, so both bad shapes fail the one check
    // below. That check throws where the other plan reads give a default record, so a bad reply
    // does not show as an empty rules plan.
    const QJsonValue data = body ? body->value(QStringLiteral("data")) : QJsonValue();
    if (!data.isObject())
        throw OnboardingShapeError(QStringLiteral("Unexpected response from rules-plan."));
    co_return RulesPlanData::fromJson(data.toObject());
}

OnboardingReviewPlanApi::OnboardingReviewPlanApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<ReviewPlanResponse> OnboardingReviewPlanApi::getReviewPlan() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(kPlanGet, QStringLiteral("/onboarding/review-plan"));
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    if (!body) {
        qDebug().noquote() << QStringLiteral("[ReviewPlanApi] unexpected GET shape: ")
                + onboardingreply::bodyText(reply.body);
        // The defaults come from how fromJson treats absent keys, not from ReviewPlanResponse's
        // own initialisers.
        co_return ReviewPlanResponse::fromJson(QJsonObject {});
    }
    const QJsonValue data = body->value(QStringLiteral("data"));
    // Both shapes are accepted: {"data": {"x": 1}} is read from the inner object, {"x": 1} from
    // the body itself. A "data" that is null or an array also falls back to the whole body.
    co_return ReviewPlanResponse::fromJson(data.isObject() ? data.toObject() : *body);
}

QCoro::Task<ConnectionPlanAckResult> OnboardingConnectionPlanApi::ackConnectionPlan(ConnectionPlanAck ack) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const HttpResponse reply = co_await http->request(
        kPlanPost, QStringLiteral("/onboarding/connection-plan/ack"), {}, onboardingrequest::decision(ack.toJson()));
    // A 2xx reply counts as acknowledged: without a "data" object the result is a default one and
    // nothing is logged. No status is mapped in this call, so a refusal arrives as HttpError.
    const std::optional<QJsonObject> data = dataObject(reply.body);
    co_return data ? ConnectionPlanAckResult::fromJson(*data) : ConnectionPlanAckResult {};
}

QCoro::Task<bool> OnboardingConnectionPlanApi::requestAssisted(QString category) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QJsonObject sent { { QStringLiteral("category"), category } };
    const HttpResponse reply = co_await http->request(
        kPlanPost, QStringLiteral("/onboarding/assisted-connect"), {}, onboardingrequest::decision(sent));
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    // The flag sits at the top level, not under "data". The comparison checks the type too, so 1,
    // "true" or a missing key give false.
    co_return body && body->value(QStringLiteral("requested")) == QJsonValue(true);
}

QCoro::Task<PlanSheetApproveResult> OnboardingPlanSheetApi::approvePlanSheet(
    QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    // Built before the try block: an id that cannot be a path segment, such as "..", fails here
    // before anything is sent.
    const QString path
        = QStringLiteral("/onboarding/plan-sheets/") + onboardingrequest::segment(sheetId) + QStringLiteral("/approve");
    const QJsonObject body { { QStringLiteral("rows"), jsonRows(rows) },
        { QStringLiteral("questions"), jsonRows(questions) } };
    HttpResponse reply;
    try {
        reply = co_await http->request(
            kPlanPost, path, {}, onboardingrequest::decision(body), onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (statusOf(error) == 409)
            throw PlanSheetAlreadyApprovedException();
        if (statusOf(error) == 400)
            throw PlanSheetValidationException(messageOr(error, "That change did not go through."));
        throw;
    }
    if (const std::optional<QJsonObject> data = dataObject(reply.body))
        co_return PlanSheetApproveResult::fromJson(*data);
    // The approval went through but the reply has no "data" object, so this machine's clock
    // supplies the time: local time with milliseconds, written as yyyy-MM-ddTHH:mm:ss.zzz with no
    // UTC offset.
    co_return PlanSheetApproveResult { QDateTime::currentDateTime().toString(Qt::ISODateWithMs) };
}

QCoro::Task<WatchPlanCommitResult> OnboardingWatchPlanApi::commitWatchPlan(QList<WatchPlanCommitRow> rows) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QJsonObject sent { { QStringLiteral("rows"), jsonRows(rows) } };
    HttpResponse reply;
    try {
        reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/watch-plan/commit"), {},
            onboardingrequest::decision(sent), onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (statusOf(error) == 409)
            throw WatchPlanConflictException();
        if (statusOf(error) == 400)
            throw WatchPlanValidationException(messageOr(error, "Validation error"));
        throw;
    }
    const std::optional<QJsonObject> data = dataObject(reply.body);
    // A missing "data" object is no failure here: the 2xx already stands for a taken commit, so
    // the caller gets a default result.
    co_return data ? WatchPlanCommitResult::fromJson(*data) : WatchPlanCommitResult {};
}

QCoro::Task<CommitRulesPlanResult> OnboardingRulesPlanApi::commitRulesPlan(
    QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QJsonArray flagRows;
    // Written out field by field, so a field added to RulesPlanFlagRow is not sent until it is
    // added here too. "selected" travels with the row, so unselected rows are sent as well instead
    // of being dropped.
    for (const RulesPlanFlagRow &row : flag)
        flagRows.append(QJsonObject { { QStringLiteral("key"), row.key },
            { QStringLiteral("condition"), row.condition }, { QStringLiteral("matters"), row.matters },
            { QStringLiteral("streams"), QJsonArray::fromStringList(row.streams) },
            { QStringLiteral("action"), row.action }, { QStringLiteral("selected"), row.selected } });
    QJsonArray skipRows;
    for (const RulesPlanSkipRow &row : skip)
        skipRows.append(
            QJsonObject { { QStringLiteral("key"), row.key }, { QStringLiteral("condition"), row.condition },
                { QStringLiteral("streams"), QJsonArray::fromStringList(row.streams) },
                { QStringLiteral("selected"), row.selected } });
    // Flag and skip are plain arrays, while the judge text is wrapped as {"text": ...}. All three
    // keys are sent even when the lists or the text are empty.
    const QJsonObject body { { QStringLiteral("flag"), flagRows }, { QStringLiteral("skip"), skipRows },
        { QStringLiteral("judge"), QJsonObject { { QStringLiteral("text"), judgeText } } } };
    HttpResponse reply;
    try {
        reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/rules-plan/commit"), {},
            onboardingrequest::decision(body), onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (statusOf(error) == 409)
            throw RulesPlanConflictException();
        if (statusOf(error) == 400)
            throw RulesPlanValidationException(messageOr(error, "Validation error"));
        throw;
    }
    const std::optional<QJsonObject> data = dataObject(reply.body);
    // Stricter than commitWatchPlan: a 2xx without a "data" object throws a plain OnboardingError.
    // That is not an OnboardingRefusal, so a handler for refusals does not catch it.
    if (!data)
        throw OnboardingError(QStringLiteral("Unexpected response from rules-plan commit."));
    co_return CommitRulesPlanResult::fromJson(*data);
}

QCoro::Task<void> OnboardingReviewPlanApi::updateReviewLine(QString cron, QString goalId) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    const QJsonObject sent { { QStringLiteral("goalId"), goalId }, { QStringLiteral("cron"), cron } };
    try {
        const HttpResponse reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/review-plan/update"),
            {}, onboardingrequest::decision(sent), onboardingrequest::quiet());
        Q_UNUSED(reply);
    } catch (const HttpError &error) {
        if (statusOf(error) == 400)
            throw ReviewPlanInvalidCronException(messageOr(error, "Invalid cron expression."));
        if (statusOf(error) == 404)
            throw ReviewPlanGoalNotFoundException();
        throw;
    }
}

QCoro::Task<ActivateResult> OnboardingReviewPlanApi::activate() const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        // Activation has no fields to send, so an empty body is marked sentOnce directly; the
        // other posts get their body from decision().
        reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/activate"), {}, RequestBody().sentOnce(),
            onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (statusOf(error) == 409)
            throw ReviewPlanAlreadyActivatedException();
        if (statusOf(error) == 422) {
            const std::optional<QJsonObject> body = onboardingrequest::objectBody(error.body());
            // An error body that is no object gives an empty blocker list, so callers can meet
            // this exception with nothing to list.
            throw ReviewPlanBlockersException(
                body ? jsonrules::textElements(body->value(QStringLiteral("blockers"))) : QStringList());
        }
        throw;
    }
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    // A 2xx without a JSON object still reports success, with true as the first field and the
    // other two empty.
    if (!body)
        co_return ActivateResult { true, QString(), {} };
    const QJsonValue data = body->value(QStringLiteral("data"));
    co_return ActivateResult::fromJson(data.isObject() ? data.toObject() : *body);
}

OnboardingRowPatchApi::OnboardingRowPatchApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

// The run check looks at the slot on each call and not at m_http, because this client uses the
// shared transport by default and would reach the real service. As this is a coroutine,
// DemoRunRefusal reaches the caller when the task is awaited, not from the call itself.
QCoro::Task<RowPatchResult> OnboardingRowPatchApi::patchRow(RowPatchRequest request) const
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    const std::shared_ptr<OnboardingHttp> http = m_http;
    HttpResponse reply;
    try {
        reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/patch-row"), {},
            onboardingrequest::decision(request.toJson()), onboardingrequest::quiet());
    } catch (const HttpError &error) {
        const std::optional<int> status = statusOf(error);
        // These become a plain OnboardingError whose whole printed text is the sentence, with no
        // type name in front.
        if (status == 400 || status == 404)
            throw OnboardingError(messageOr(error, "That change did not go through."));
        if (status == 409)
            throw RowPatchConflictException();
        if (status == 422) {
            // The inner "data" decides once it is an object, message or not.
            std::optional<QString> message;
            if (const std::optional<QJsonObject> body = onboardingrequest::objectBody(error.body())) {
                // With {"message": "A", "data": {}} the inner object is asked, has no message, and
                // the fallback is used instead of "A". With "data" null or absent, "A" is used.
                const QJsonValue data = body->value(QStringLiteral("data"));
                const QJsonValue text = data.isObject() ? data.toObject().value(QStringLiteral("message"))
                                                        : body->value(QStringLiteral("message"));
                if (text.isString())
                    message = text.toString();
            }
            throw RowPatchUnprocessableException(
                message.value_or(QStringLiteral("That change could not be applied. Try rephrasing.")));
        }
        throw;
    }
    const std::optional<QJsonObject> body = onboardingrequest::objectBody(reply.body);
    if (!body) {
        // The exception's text does not quote the body, so the body is logged before the throw.
        qDebug().noquote() << QStringLiteral("[RowPatchApi] unexpected response shape: ")
                + onboardingreply::bodyText(reply.body);
        throw OnboardingError(QStringLiteral("Unexpected response from patch-row."));
    }
    const QJsonValue data = body->value(QStringLiteral("data"));
    if (!data.isObject())
        throw OnboardingError(QStringLiteral("Unexpected data shape from patch-row."));
    co_return RowPatchResult::fromJson(data.toObject());
}

OnboardingBrandKitAckApi::OnboardingBrandKitAckApi(std::shared_ptr<OnboardingHttp> http)
    : m_http(std::move(http))
{ }

QCoro::Task<BrandKitAckResult> OnboardingBrandKitAckApi::ack(
    std::optional<QString> brandKitId, std::optional<bool> skipped) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QJsonObject body;
    // An absent argument leaves its key out, so "not given" stays distinct from false: skipped =
    // false sends {"skipped": false}, and no arguments send {}.
    if (skipped)
        body.insert(QStringLiteral("skipped"), *skipped);
    if (brandKitId)
        body.insert(QStringLiteral("brandKitId"), *brandKitId);
    HttpResponse reply;
    try {
        reply = co_await http->request(kPlanPost, QStringLiteral("/onboarding/brand-kit/ack"), {},
            onboardingrequest::decision(body), onboardingrequest::quiet());
    } catch (const HttpError &error) {
        if (statusOf(error) == 400)
            throw BrandKitAckValidationException(messageOr(error, "That did not go through."));
        throw;
    }
    // The "data" object is checked only for presence, because the result returned below takes
    // nothing from it.
    if (!dataObject(reply.body))
        throw OnboardingError(QStringLiteral("Unexpected response from brand-kit ack."));
    co_return BrandKitAckResult {};
}
