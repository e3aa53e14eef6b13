/*
 * Loads the review page of one broadcast, keeps it fresh by polling, and sends the user's actions
 * on it. HttpSagaReviewDataSource turns each call into one HTTP request and throws on failure;
 * SagaReviewGridArtifact catches those failures and turns them into an error text or a false
 * answer. The actions run through sendThenReload, which sends, adjusts the selection and then
 * calls refresh. That refresh stores the new page, drops chosen posts that can no longer be
 * chosen, and ends the polling once the broadcast is finished. The artifact may be deleted during
 * any wait, so members are touched afterwards only behind a QPointer check.
 */
#include "services/documents/saga_review_grid_artifact.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>

namespace {

// Hands out a reference so that setPollIntervalForTesting can write through it; the registered
// reset puts 8000 ms back. The value is read when a timer is created, so a change leaves a running
// timer as it is.
std::chrono::milliseconds &pollInterval()
{
    static std::chrono::milliseconds interval { 8000 };
    static const ProcessWide::Registrar reset(
        "SagaReviewGridArtifact.pollInterval", [] { interval = std::chrono::milliseconds { 8000 }; });
    return interval;
}

// "/broadcast/saga/{id}" + rest, or a failure for an id that cannot be one
// path segment.
QString sagaPath(const QString &sagaId, const QString &rest = {})
{
    // The callers are coroutines, so this throw is kept in their task and reaches whoever awaits
    // it.
    if (!ConversationService::isUsableId(sagaId))
        throw std::runtime_error("not a usable broadcast id");
    return QStringLiteral("/broadcast/saga/") + ConversationService::segment(sagaId) + rest;
}

RequestOptions quiet()
{
    RequestOptions options;
    options.suppressErrorToast = true;
    return options;
}

QString messageOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

HttpSagaReviewDataSource::HttpSagaReviewDataSource(DioClient &client)
    : m_client(client)
{ }

SagaReviewResponse HttpSagaReviewDataSource::parseReview(const QString &sagaId, const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (reply.value(QStringLiteral("status")) == QLatin1String("success") && data.isObject()) {
        std::optional<SagaReviewResponse> response;
        // A throw from fromJson and an empty result end in the same error, which names only the
        // saga id. The error for a wrong envelope, further down, also quotes the whole reply.
        try {
            response = SagaReviewResponse::fromJson(data.toObject());
        } catch (const std::exception &) {
            response.reset();
        }
        if (!response)
            throw std::runtime_error(QStringLiteral("Malformed saga review response for %1").arg(sagaId).toStdString());
        return *response;
    }
    throw std::runtime_error(QStringLiteral("Malformed saga review response for %1: %2")
                                 .arg(sagaId, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)))
                                 .toStdString());
}

QCoro::Task<SagaReviewResponse> HttpSagaReviewDataSource::fetchReview(QString sagaId, int offset, int limit)
{
    const QString path = sagaPath(sagaId, QStringLiteral("/review"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    QCoro::Task<HttpResponse> fetching = m_client.get(path, query, quiet());
    const HttpResponse response = co_await std::move(fetching);
    co_return parseReview(sagaId, response.jsonObject());
}

QCoro::Task<void> HttpSagaReviewDataSource::release(
    QString sagaId, QString scope, std::optional<int> canaryCount, std::optional<QStringList> postIds)
{
    const QString path = sagaPath(sagaId, QStringLiteral("/release"));
    QJsonObject body { { QStringLiteral("scope"), scope } };
    // An empty list is left out just like a missing one, so the body then names no posts and the
    // scope stands alone.
    if (postIds && !postIds->isEmpty())
        body.insert(QStringLiteral("postIds"), QJsonArray::fromStringList(*postIds));
    if (canaryCount)
        body.insert(QStringLiteral("canaryCount"), *canaryCount);
    QCoro::Task<HttpResponse> posting = m_client.post(path, RequestBody::json(body).sentOnce(), quiet());
    co_await std::move(posting);
}

QCoro::Task<void> HttpSagaReviewDataSource::patchPost(
    QString sagaId, QString postId, std::optional<bool> skip, std::optional<QJsonObject> variables)
{
    if (!ConversationService::isUsableId(postId))
        throw std::runtime_error("not a usable post id");
    const QString path = sagaPath(sagaId, QStringLiteral("/posts/") + ConversationService::segment(postId));
    // Only what the caller gave goes into the body: skipping a post sends just "skip", editing it
    // sends just "fields". The test on skip asks whether a value is present, not whether it is
    // true, so an explicit false is sent too.
    QJsonObject body;
    if (variables)
        body.insert(QStringLiteral("fields"), *variables);
    if (skip)
        body.insert(QStringLiteral("skip"), *skip);
    QCoro::Task<HttpResponse> patching = m_client.patch(path, RequestBody::json(body).sentOnce(), quiet());
    co_await std::move(patching);
}

QCoro::Task<void> HttpSagaReviewDataSource::cancel(QString sagaId)
{
    const QString path = sagaPath(sagaId, QStringLiteral("/cancel"));
    QCoro::Task<HttpResponse> posting = m_client.post(path, RequestBody::json(QJsonObject {}).sentOnce(), quiet());
    co_await std::move(posting);
}

QCoro::Task<void> HttpSagaReviewDataSource::regenerate(QString sagaId, QString guidance, QStringList postIds)
{
    const QString path = sagaPath(sagaId, QStringLiteral("/regenerate"));
    const QJsonObject body { { QStringLiteral("postIds"), QJsonArray::fromStringList(postIds) },
        { QStringLiteral("guidance"), guidance } };
    QCoro::Task<HttpResponse> posting = m_client.post(path, RequestBody::json(body).sentOnce(), quiet());
    co_await std::move(posting);
}

SagaReviewApi::SagaReviewApi(std::shared_ptr<SagaReviewDataSource> source)
    : m_source(std::move(source))
{ }

SagaReviewApi::SagaReviewApi(DioClient &client)
    : m_source(std::make_shared<HttpSagaReviewDataSource>(client))
{ }

QCoro::Task<SagaReviewResponse> SagaReviewApi::fetchReview(QString sagaId)
{
    // Passes on the source's own task; offset 0 and limit 100 are fixed here, so later rows of a
    // longer broadcast are not asked for.
    return m_source->fetchReview(std::move(sagaId), 0, 100);
}

SagaReviewGridArtifact::SagaReviewGridArtifact(
    QString interruptMessageId, QString sagaId, SagaReviewApi api, QObject *parent)
    : Artifact(parent)
    , m_interruptMessageId(std::move(interruptMessageId))
    , m_sagaId(std::move(sagaId))
    , m_api(std::move(api))
{
    // A QCoro task runs at once up to its first suspension, so the changed() at the start of
    // refresh goes out before a caller can connect. A view therefore has to read isLoading() once
    // by itself.
    detachTask(refresh(), this, "SagaReviewGridArtifact::refresh");
}

SagaReviewGridArtifact::~SagaReviewGridArtifact() = default;

void SagaReviewGridArtifact::setPollIntervalForTesting(std::chrono::milliseconds interval)
{
    pollInterval() = interval;
}

QCoro::Task<void> SagaReviewGridArtifact::refresh(bool silent)
{
    // A silent load leaves the loading flag and an earlier error alone while it runs, so polling
    // does not make the view flicker. If it succeeds it clears both, like a visible one.
    if (!silent) {
        m_loading = true;
        m_error.reset();
        emit changed();
    }
    QPointer<SagaReviewGridArtifact> self(this);
    try {
        QCoro::Task<SagaReviewResponse> fetching = m_api.fetchReview(m_sagaId);
        SagaReviewResponse response = co_await std::move(fetching);
        if (!self)
            co_return;
        // The page must be stored before the selection is filtered, because rowFor looks the ids
        // up in m_response. With a, b and c chosen and b skipped in the new page, a and c remain,
        // in that order.
        m_response = std::move(response);
        ++m_responseVersion;
        m_loading = false;
        m_error.reset();
        // A post that got flagged, sent or skipped since is no longer chosen.
        QStringList kept;
        for (const QString &id : std::as_const(m_selection)) {
            const SagaReviewRow *row = rowFor(id);
            if (row && row->isSelectable())
                kept.append(id);
        }
        m_selection = kept;
        // A finished broadcast needs no more polling. Showing the panel again does start a new
        // timer, and its first successful reload ends up here and stops it.
        if (m_response->saga.isFinished())
            stopPolling();
        emit changed();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qDebug().noquote()
            << QStringLiteral("[SagaReviewGridArtifact] refresh failed for %1: %2").arg(m_sagaId, messageOf(error));
        // A failed silent load is only logged: the last page stays on view and the next tick tries
        // again.
        if (!silent) {
            m_loading = false;
            m_error = QStringLiteral("Couldn't load this review. Pull to try again.");
            emit changed();
        }
    }
}

// Finds the first row with this id on the loaded page, or null when no page is there or the id is
// not on it. The pointer leads into m_response, so it must not be kept across a refresh, which
// replaces the page.
const SagaReviewRow *SagaReviewGridArtifact::rowFor(const QString &postId) const
{
    if (!m_response)
        return nullptr;
    for (const SagaReviewSection &section : m_response->sections) {
        for (const SagaReviewRow &row : section.rows) {
            if (row.postId == postId)
                return &row;
        }
    }
    return nullptr;
}

void SagaReviewGridArtifact::toggleSelected(const QString &postId)
{
    const SagaReviewRow *row = rowFor(postId);
    if (!row || !row->isSelectable())
        return;
    // removeOne answers false when the id was not chosen, and only then is it added. This keeps
    // the selection free of duplicates.
    if (!m_selection.removeOne(postId))
        m_selection.append(postId);
    emit changed();
}

void SagaReviewGridArtifact::selectAllUnflagged()
{
    // Starting from empty puts the selection in page order, whatever the user had picked before.
    // The contains check below keeps a post that is listed in two sections from being added twice.
    m_selection.clear();
    if (m_response) {
        for (const SagaReviewSection &section : m_response->sections) {
            for (const SagaReviewRow &row : section.rows) {
                if (row.isSelectable() && !m_selection.contains(row.postId))
                    m_selection.append(row.postId);
            }
        }
    }
    emit changed();
}

void SagaReviewGridArtifact::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    emit changed();
}

QCoro::Task<bool> SagaReviewGridArtifact::sendThenReload(
    std::function<QCoro::Task<void>()> send, QString what, std::function<void()> afterSend)
{
    QPointer<SagaReviewGridArtifact> self(this);
    try {
        // The call to send stands inside the try as well, so a failure while the request is being
        // set up is answered with false, like one that comes from awaiting it.
        QCoro::Task<void> sending = send();
        co_await std::move(sending);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[SagaReviewGridArtifact] ") + what + QStringLiteral(" failed: ")
                + messageOf(error);
        co_return false;
    }
    // The change has been sent, so the answer is true even though nobody is left to reload. The
    // afterSend callbacks capture this and must not run any more.
    if (!self)
        co_return true;
    // Runs before the reload, so the changed() from refresh already shows the adjusted selection.
    // The reload catches its own failures, so a failed reload does not turn a sent action into
    // false.
    if (afterSend)
        afterSend();
    QCoro::Task<void> reloading = refresh(true);
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<bool> SagaReviewGridArtifact::release(
    QString scope, std::optional<int> canaryCount, std::optional<QStringList> postIds)
{
    // A successful release clears the whole selection, also when postIds named other posts or
    // none.
    return sendThenReload(
        [this, scope = std::move(scope), canaryCount, postIds = std::move(postIds)] {
            return m_api.source().release(m_sagaId, scope, canaryCount, postIds);
        },
        QStringLiteral("release"), [this] { clearSelection(); });
}

QCoro::Task<bool> SagaReviewGridArtifact::skipRow(QString postId)
{
    // Only this post leaves the selection. The callback emits nothing itself; the reload that
    // follows announces the change.
    return sendThenReload([this, postId] { return m_api.source().patchPost(m_sagaId, postId, true, std::nullopt); },
        QStringLiteral("skipRow"), [this, postId] { m_selection.removeOne(postId); });
}

QCoro::Task<bool> SagaReviewGridArtifact::editRowVariables(QString postId, QJsonObject variables)
{
    // No callback here: an edited post stays chosen as long as the reloaded page still lets it be
    // selected.
    return sendThenReload(
        [this, postId = std::move(postId), variables = std::move(variables)] {
            return m_api.source().patchPost(m_sagaId, postId, std::nullopt, variables);
        },
        QStringLiteral("editRowVariables"));
}

QCoro::Task<bool> SagaReviewGridArtifact::regenerateSelected(QString guidance)
{
    const QString trimmed = guidance.trimmed();
    // With nothing chosen, or guidance of blanks only, the answer is false without a request or a
    // log line. On success the selection is not cleared, only filtered by the reload.
    if (m_selection.isEmpty() || trimmed.isEmpty())
        co_return false;
    // A lambda inside a coroutine, which the check takes for the coroutine.
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    QCoro::Task<bool> sending
        = sendThenReload([this, trimmed] { return m_api.source().regenerate(m_sagaId, trimmed, m_selection); },
            QStringLiteral("regenerate"));
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
    co_return co_await std::move(sending);
}

QCoro::Task<bool> SagaReviewGridArtifact::cancelRemaining()
{
    return sendThenReload(
        [this] { return m_api.source().cancel(m_sagaId); }, QStringLiteral("cancel"), [this] { clearSelection(); });
}

void SagaReviewGridArtifact::onVisibilityChanged(bool visible)
{
    if (!visible) {
        stopPolling();
        return;
    }
    // A repeated call with true keeps the running timer, so its countdown does not start over.
    // Becoming visible does not load by itself; the first reload comes one full interval later.
    if (m_pollTimer)
        return;
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(pollInterval());
    connect(m_pollTimer, &QTimer::timeout, this,
        [this] { detachTask(refresh(true), this, "SagaReviewGridArtifact::poll"); });
    m_pollTimer->start();
}

void SagaReviewGridArtifact::stopPolling()
{
    if (!m_pollTimer)
        return;
    m_pollTimer->stop();
    // A reload that finishes at once can get here from within the timer's own timeout signal, so
    // the timer must not be deleted on the spot. Setting the pointer to null right away makes
    // isPolling() false and lets the next showing create a new timer.
    m_pollTimer->deleteLater();
    m_pollTimer = nullptr;
}

void SagaReviewGridArtifact::dispose()
{
    // Stopping first keeps a tick from starting another reload before the deletion takes place.
    stopPolling();
    deleteLater();
}
