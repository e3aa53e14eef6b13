#include "services/pending_actions/pending_review_controller.h"

#include "services/notice_sink.h"
#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_action_review_api.h"
#include "services/pending_actions/review_notice_texts.h"
#include "services/pending_actions/review_values.h"
#include "utils/detached_task.h"
#include "utils/finished_task.h"

#include <QDebug>
#include <QPointer>

using Outcome = ReviewCallResult::Outcome;

namespace {

QString capitalised(const QString &word)
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1).toLower();
}

} // namespace

PendingReviewLayout pendingReviewLayoutFor(const QJsonObject &record)
{
    if (!pendingaction::recipients(pendingaction::payload(record)).isEmpty())
        return PendingReviewLayout::Recipients;
    const QString type = pendingaction::actionTypeUpper(record, QStringLiteral("BROADCAST_POST"));
    static const QHash<QString, PendingReviewLayout> byType {
        { QStringLiteral("COMMENT_REPLY"), PendingReviewLayout::CommentReply },
        { QStringLiteral("DM_REPLY"), PendingReviewLayout::DmReply },
        { QStringLiteral("REVIEW_REPLY"), PendingReviewLayout::ReviewReply },
        { QStringLiteral("EMAIL_REPLY"), PendingReviewLayout::EmailReply },
        { QStringLiteral("GENERIC"), PendingReviewLayout::Generic },
        { QStringLiteral("DECISION_DRAFT"), PendingReviewLayout::DecisionDraft },
        { QStringLiteral("AD_SPEND_CHANGE"), PendingReviewLayout::AdSpend },
        { QStringLiteral("BUDGET_SHIFT"), PendingReviewLayout::BudgetShift },
        { QStringLiteral("CALENDAR_RSVP"), PendingReviewLayout::CalendarInvitation },
        { QStringLiteral("CALENDAR_PROPOSE_NEW_TIME"), PendingReviewLayout::CalendarInvitation },
        { QStringLiteral("CALENDAR_CONFLICT"), PendingReviewLayout::CalendarConflict },
        { QStringLiteral("CALENDAR_CREATE"), PendingReviewLayout::CalendarEventChange },
        { QStringLiteral("CALENDAR_UPDATE"), PendingReviewLayout::CalendarEventChange },
        { QStringLiteral("CALENDAR_DELETE"), PendingReviewLayout::CalendarEventChange },
    };
    return byType.value(type, PendingReviewLayout::Post);
}

PendingReviewController::PendingReviewController(DioClient &http, QString id, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_reviews(http)
    , m_decisions(http)
    , m_id(std::move(id))
{ }

bool PendingReviewController::hasDraftEditor() const
{
    const QString type = pendingaction::actionTypeUpper(m_record, QString());
    return m_hasRecord && (type == QLatin1String("DM_REPLY") || type == QLatin1String("COMMENT_REPLY"));
}

bool PendingReviewController::processed() const
{
    return pendingaction::isProcessed(pendingaction::field(m_record, QStringLiteral("status")));
}

bool PendingReviewController::templateMode() const
{
    const QJsonObject payload = pendingaction::payload(m_record);
    return pendingaction::field(payload, QStringLiteral("platform")).toLower() == QLatin1String("whatsapp")
        && pendingaction::field(payload, QStringLiteral("messageMode")) == QLatin1String("template-required");
}

bool PendingReviewController::composerEligible() const
{
    return m_hasRecord && !m_loading && m_errorText.isEmpty() && hasDraftEditor()
        && pendingaction::field(m_record, QStringLiteral("status")).toUpper() == QLatin1String("PENDING")
        && !templateMode();
}

QString PendingReviewController::bindingLabel() const
{
    const QJsonObject payload = pendingaction::payload(m_record);
    if (pendingaction::actionTypeUpper(m_record, QString()) == QLatin1String("DM_REPLY")) {
        QString name = pendingaction::field(
            m_record.value(QStringLiteral("platformConfig")).toObject(), QStringLiteral("platformName"));
        if (!name.isEmpty())
            return name;
        const QString platform = pendingaction::field(m_record, QStringLiteral("platform")).toUpper();
        return platform.isEmpty() ? QStringLiteral("Platform") : platform;
    }
    QString platform = pendingaction::field(payload, QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = pendingaction::field(m_record, QStringLiteral("platform"));
    return platform.isEmpty() ? QStringLiteral("this platform") : capitalised(platform);
}

QString PendingReviewController::bindingRecipient() const
{
    const QJsonObject payload = pendingaction::payload(m_record);
    if (pendingaction::actionTypeUpper(m_record, QString()) == QLatin1String("DM_REPLY")) {
        const QString contact = pendingaction::field(payload, QStringLiteral("contactDisplay"));
        return contact.isEmpty() ? QStringLiteral("this contact") : contact;
    }
    const QString author = pendingaction::field(payload, QStringLiteral("commentAuthorName"));
    return author.isEmpty() ? QStringLiteral("this commenter") : author;
}

void PendingReviewController::syncDraft()
{
    if (!hasDraftEditor())
        return;
    const QString draft = pendingaction::field(pendingaction::payload(m_record), QStringLiteral("draftText"));
    // The user's edits survive a reload that brings the same draft back.
    if (m_lastSynced != draft) {
        m_draftText = draft;
        m_lastSynced = draft;
    }
}

QCoro::Task<void> PendingReviewController::load()
{
    const QPointer<PendingReviewController> self(this);
    m_loading = true;
    m_errorText.clear();
    emit changed();
    co_await loadRecord();
    if (!self)
        co_return;
    m_loading = false;
    emit changed();
}

QCoro::Task<void> PendingReviewController::loadRecord()
{
    const QPointer<PendingReviewController> self(this);
    ReviewCallResult result = co_await m_reviews.load(m_id);
    if (!self)
        co_return;
    if (result.ok() && pendingReviewLayoutFor(result.data) == PendingReviewLayout::Recipients) {
        // The summary is read before the list that is shown: a list that
        // changes after the summary no longer matches its hash, so the
        // service refuses an approve-all of anything but what is on screen.
        const ReviewCallResult summary = co_await m_reviews.recipientsSummary(m_id);
        if (!self)
            co_return;
        m_summary = RecipientsSummary {};
        m_summary.fetched = summary.ok();
        if (summary.ok()) {
            const QJsonValue hash = summary.data.value(QStringLiteral("recipientsHash"));
            m_summary.hash = hash.isNull() ? QString() : pendingaction::text(hash);
            const QJsonValue total = summary.data.value(QStringLiteral("totalCount"));
            if (total.isDouble())
                m_summary.totalCount = pendingaction::wholeNumber(total);
            m_summary.channelMix = reviewvalues::channelMixFromSummary(summary.body);
        }
        result = co_await m_reviews.load(m_id);
        if (!self)
            co_return;
    }
    if (result.ok()) {
        m_record = result.data;
        m_recordReply = result.body;
        m_hasRecord = true;
        m_decision = DecisionDraftState {};
        syncDraft();
        pruneSelection();
    } else {
        m_errorText = QStringLiteral("Failed to load pending action");
    }
}

QCoro::Task<void> PendingReviewController::approve()
{
    if (!canApprove())
        return finishedTask();
    std::optional<QString> draft;
    if (hasDraftEditor()) {
        // An empty body would let the service send a draft nobody saw here.
        if (m_draftText.trimmed().isEmpty()) {
            NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Nothing to send yet"),
                QStringLiteral("The reply is empty. Write or regenerate a draft before approving."));
            return finishedTask();
        }
        draft = m_draftText;
    }
    return settleApproval([reviews = m_reviews, id = m_id, draft] { return reviews.approve(id, draft); },
        { QStringLiteral("Approved"), QStringLiteral("Couldn't approve this"), std::nullopt,
            QStringLiteral("pending-action") });
}

QCoro::Task<void> PendingReviewController::settleApproval(
    std::function<QCoro::Task<ReviewCallResult>()> send, ApprovalTexts texts, std::function<void()> onDone)
{
    return decide(std::move(send), [texts, onDone](const ReviewCallResult &result) {
        if (result.ok()) {
            if (onDone)
                onDone();
            NoticeSink::toast(ToastVariant::Success, texts.done);
            return true;
        }
        if (result.outcome == Outcome::NotReady && !texts.notReadyLog.isEmpty()) {
            // The service cannot carry this kind out yet and keeps the draft:
            // a warning, not a failure, and nothing changed to reload.
            qDebug().noquote() << texts.notReadyLog + QStringLiteral(" approve 501:") << QString::fromUtf8(result.body);
            NoticeSink::toast(ToastVariant::Warning, reviewnotices::notReadyTitle, reviewnotices::notReadyMessage);
            return false;
        }
        if (result.outcome == Outcome::Unknown) {
            // It may have gone through: show the record as the service has it
            // now instead of offering a second send.
            NoticeSink::toast(ToastVariant::Info, reviewnotices::unconfirmedTitle, reviewnotices::unconfirmedMessage);
            return true;
        }
        const QString message = texts.failedMessage.value_or(result.serverMessage.value_or(reviewnotices::tryAgain));
        NoticeSink::toast(ToastVariant::Error, texts.failed, message.isEmpty() ? std::nullopt : std::optional(message));
        return false;
    });
}

QCoro::Task<void> PendingReviewController::reject(QString reason)
{
    return decline([reviews = m_reviews, id = m_id, reason = std::move(reason)] { return reviews.reject(id, reason); });
}

QCoro::Task<void> PendingReviewController::decline(std::function<QCoro::Task<ReviewCallResult>()> send)
{
    return decide(std::move(send), [](const ReviewCallResult &result) {
        if (result.ok()) {
            NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Declined"));
            return true;
        }
        if (result.outcome == Outcome::Unknown)
            return true;
        NoticeSink::toast(ToastVariant::Error, QStringLiteral("Couldn't decline this"),
            result.serverMessage.value_or(reviewnotices::tryAgain));
        return false;
    });
}

QCoro::Task<void> PendingReviewController::decide(
    std::function<QCoro::Task<ReviewCallResult>()> send, std::function<bool(ReviewCallResult)> react)
{
    if (m_busy)
        co_return;
    const QPointer<PendingReviewController> self(this);
    m_busy = true;
    ++m_decisionGeneration;
    emit changed();
    QCoro::Task<ReviewCallResult> sending = send();
    const ReviewCallResult result = co_await std::move(sending);
    if (!self)
        co_return;
    if (react(result))
        co_await load();
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
}

QCoro::Task<void> PendingReviewController::regenerate(QString guidance)
{
    // No rewrite while a decision is on its way: the decision stands on the
    // text the user saw.
    if (m_regenerating || m_busy)
        co_return;
    const QPointer<PendingReviewController> self(this);
    const int generation = m_decisionGeneration;
    m_regenerating = true;
    m_aiStatus = DraftAiStatus::Drafting;
    emit changed();
    const ReviewCallResult result = co_await m_reviews.regenerateDraft(m_id, guidance);
    if (!self)
        co_return;
    m_regenerating = false;
    m_aiStatus = DraftAiStatus::Idle;
    if (generation != m_decisionGeneration) {
        // Decided meanwhile: the approved text stays what was on screen.
        emit changed();
        co_return;
    }
    if (result.ok()) {
        for (const char *key : { "status", "payload", "updatedAt" }) {
            const QJsonValue value = result.data.value(QLatin1String(key));
            if (!value.isUndefined() && !value.isNull())
                m_record.insert(QLatin1String(key), value);
        }
        syncDraft();
        emit changed();
        NoticeSink::toast(ToastVariant::Success, QStringLiteral("Draft updated"));
        co_return;
    }
    emit changed();
    NoticeSink::toast(ToastVariant::Error, QStringLiteral("Couldn't update the draft"),
        result.serverMessage.value_or(reviewnotices::tryAgain));
}

void PendingReviewController::setDraftText(const QString &text)
{
    m_draftText = text;
}

void PendingReviewController::setMode(ComposerMode mode)
{
    const ComposerMode previous = m_mode;
    m_mode = mode;
    emit changed();
    if (mode == ComposerMode::AiRegen && previous != ComposerMode::AiRegen)
        detachTask(regenerate(), this, "regenerate the draft");
}

void PendingReviewController::send(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_mode == ComposerMode::AiRegen)
        return;
    if (m_mode == ComposerMode::YouPlusAiRefine) {
        detachTask(regenerate(trimmed), this, "rewrite the draft");
        return;
    }
    m_draftText = trimmed;
    emit changed();
    NoticeSink::toast(ToastVariant::Info, QStringLiteral("Draft updated. Tap Approve to send it."));
}

DraftComposerTexts draftComposerTexts(
    ComposerMode mode, DraftAiStatus status, const QString &assistant, const QString &recipient, const QString &label)
{
    switch (mode) {
    case ComposerMode::You:
        return { QStringLiteral("Edit the draft above, or type your own version here…"),
            QStringLiteral("This updates the draft above. Nothing sends until you tap Approve."), {} };
    case ComposerMode::YouPlusAiRefine:
        return { QStringLiteral("Tell ") + assistant + QStringLiteral(" how to refine the draft above…"),
            assistant + QStringLiteral(" will rewrite the draft to ") + recipient
                + QStringLiteral(" using your guidance. You'll see the new version above for approval."),
            {} };
    case ComposerMode::AiRegen:
        break;
    }
    const QString row = status == DraftAiStatus::Drafting
        ? assistant + QStringLiteral(" is drafting…")
        : assistant + QStringLiteral("'s draft is shown above for your review.");
    return { {}, assistant + QStringLiteral(" will draft a fresh reply, replacing the one above."),
        row + QStringLiteral(" ") + recipient + QStringLiteral(" · ") + label };
}
