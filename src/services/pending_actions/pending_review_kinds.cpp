// The flows of the review kinds with calls of their own: posts, multi-
// recipient sends, e-mail replies and rule-drafted messages. They share the
// page's busy flag with the generalized approve and decline.
#include "services/clipboard.h"
#include "services/messaging/decision_draft_action_api.h"
#include "services/messaging/pending_action_errors.h"
#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_action_review_api.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_downloads.h"
#include "services/pending_actions/review_link_opener.h"
#include "services/pending_actions/review_notice_texts.h"
#include "utils/finished_task.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QStandardPaths>

using Outcome = ReviewCallResult::Outcome;

namespace {

// The app schemes a platform's own app answers to; any other scheme the
// service names is not handed to the system.
QStringList appSchemesFor(const QString &platform)
{
    static const QHash<QString, QStringList> schemes {
        { QStringLiteral("twitter"), { QStringLiteral("twitter") } },
        { QStringLiteral("x"), { QStringLiteral("twitter") } },
        { QStringLiteral("instagram"), { QStringLiteral("instagram") } },
        { QStringLiteral("facebook"), { QStringLiteral("fb") } },
        { QStringLiteral("linkedin"), { QStringLiteral("linkedin") } },
        { QStringLiteral("youtube"), { QStringLiteral("youtube") } },
        { QStringLiteral("whatsapp"), { QStringLiteral("whatsapp") } },
        { QStringLiteral("tiktok"), { QStringLiteral("tiktok") } },
    };
    return schemes.value(platform.toLower());
}

struct DownloadItem
{
    QString url;
    QString filename;
};

bool approvedRecipient(const QJsonObject &recipient)
{
    const QJsonValue approved = recipient.value(QStringLiteral("approved"));
    return approved.isBool() && approved.toBool();
}

} // namespace

QCoro::Task<void> PendingReviewController::postNow()
{
    return settleApproval([reviews = m_reviews, id = m_id] { return reviews.postNow(id); },
        { QStringLiteral("Approved"), QStringLiteral("Couldn't approve this") });
}

QCoro::Task<void> PendingReviewController::markAsPosted()
{
    return settleApproval(
        [reviews = m_reviews, id = m_id] { return reviews.markAsPosted(id, PendingActionReviewApi::localIsoNow()); },
        { QStringLiteral("Marked as posted"), QStringLiteral("Failed to mark as posted"), QString() });
}

QCoro::Task<void> PendingReviewController::rejectPost(QString reason)
{
    return decline(
        [reviews = m_reviews, id = m_id, reason = std::move(reason)] { return reviews.rejectPost(id, reason); });
}

void PendingReviewController::copyPostText()
{
    const QString text = pendingaction::contentText(m_record);
    if (text.isEmpty())
        return;
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(text);
    NoticeSink::toast(ToastVariant::Success, QStringLiteral("Text copied"));
}

QCoro::Task<void> PendingReviewController::downloadMedia(MediaKind kind)
{
    QList<DownloadItem> items;
    QString word;
    if (kind == MediaKind::Documents) {
        word = QStringLiteral("documents");
        for (const pendingaction::DocumentItem &d : pendingaction::documents(m_record))
            items.append({ d.url, d.filename });
    } else {
        const auto wanted
            = kind == MediaKind::Images ? pendingaction::MediaItem::Kind::Image : pendingaction::MediaItem::Kind::Video;
        word = kind == MediaKind::Images ? QStringLiteral("images") : QStringLiteral("videos");
        for (const pendingaction::MediaItem &m : pendingaction::media(m_record)) {
            if (m.kind == wanted)
                items.append({ m.url, m.filename });
        }
    }
    if (items.isEmpty() || m_downloading)
        co_return;
    const QPointer<PendingReviewController> self(this);
    m_downloading = true;
    emit changed();
    const QString folder = m_downloadFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : m_downloadFolder;
    if (folder.isEmpty()) {
        m_downloading = false;
        emit changed();
        co_return;
    }
    int done = 0;
    int failed = 0;
    for (const DownloadItem &item : std::as_const(items)) {
        const std::optional<QUrl> url = reviewdownloads::downloadUrl(item.url);
        if (!url) {
            ++failed;
            continue;
        }
        // Each name is taken only when the file is written, so two items of
        // the same name (or none) land in two files.
        const QString name = reviewdownloads::safeFileName(item.filename, QDateTime::currentMSecsSinceEpoch());
        const QString path = reviewdownloads::freePath(folder, name);
        const bool ok = co_await reviewdownloads::download(&m_http, *url, path);
        if (!self)
            co_return;
        if (ok)
            ++done;
        else
            ++failed;
    }
    QString title = QStringLiteral("Downloaded %1 %2").arg(done).arg(word);
    if (failed > 0)
        title += QStringLiteral(" (%1 failed)").arg(failed);
    NoticeSink::toast(failed > 0 ? ToastVariant::Warning : ToastVariant::Success, title);
    m_downloading = false;
    emit changed();
}

void PendingReviewController::openPlatform()
{
    const QJsonObject config = m_record.value(QStringLiteral("platformConfig")).toObject();
    const QString scheme = pendingaction::field(config, QStringLiteral("platformAppScheme"));
    const QString platform = pendingaction::field(m_record, QStringLiteral("platform"));
    if (!scheme.isEmpty() && reviewlinks::openExternal(scheme, appSchemesFor(platform)))
        return;
    reviewlinks::openExternal(pendingaction::field(config, QStringLiteral("platformWebUrl")));
}

QString PendingReviewController::recipientId(const QJsonObject &recipient)
{
    for (const char *key : { "subjectId", "id" }) {
        const QJsonValue value = recipient.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return pendingaction::text(value);
    }
    return {};
}

int PendingReviewController::shownRecipientCount() const
{
    return int(pendingaction::recipients(pendingaction::payload(m_record)).size());
}

void PendingReviewController::pruneSelection()
{
    // Only what the list shows now, not yet approved, can stay ticked: an id
    // dropped by the service, or approved meanwhile, is never sent.
    QStringList open;
    for (const QJsonValue &item : pendingaction::recipients(pendingaction::payload(m_record))) {
        const QJsonObject recipient = item.toObject();
        if (!approvedRecipient(recipient))
            open.append(recipientId(recipient));
    }
    QStringList kept;
    for (const QString &id : std::as_const(m_selected)) {
        if (open.contains(id))
            kept.append(id);
    }
    m_selected = kept;
}

bool PendingReviewController::isRecipientSelected(const QJsonObject &recipient) const
{
    const QString id = recipientId(recipient);
    return !id.isEmpty() && m_selected.contains(id);
}

void PendingReviewController::toggleRecipient(const QJsonObject &recipient)
{
    const QString id = recipientId(recipient);
    if (id.isEmpty() || processed() || approvedRecipient(recipient))
        return;
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    emit changed();
}

QCoro::Task<void> PendingReviewController::approveSelectedRecipients()
{
    if (m_selected.isEmpty())
        return finishedTask();
    return settleApproval(
        [reviews = m_reviews, id = m_id, ids = m_selected] { return reviews.approveRecipients(id, ids); },
        { QStringLiteral("Approved"), QStringLiteral("Could not approve those recipients"), reviewnotices::tryAgain },
        [this] { m_selected.clear(); });
}

QCoro::Task<void> PendingReviewController::approveAllRecipients(ConfirmSendToAll confirm)
{
    if (m_busy)
        co_return;
    const QPointer<PendingReviewController> self(this);
    const int shown = shownRecipientCount();
    if (!m_summary.fetched) {
        NoticeSink::toast(
            ToastVariant::Error, QStringLiteral("Could not load the recipient summary"), reviewnotices::tryAgain);
        co_return;
    }
    if (m_summary.hash.isEmpty()) {
        // Without the hash the service would send to whoever is on the list
        // when the request lands.
        NoticeSink::toast(ToastVariant::Error, QStringLiteral("No recipient summary available"));
        co_return;
    }
    if (m_summary.totalCount && *m_summary.totalCount != shown) {
        NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Recipients updated — review again"),
            QStringLiteral("The list changed since I checked. Pull up the latest below."));
        m_busy = true;
        co_await load();
        if (!self)
            co_return;
        m_busy = false;
        emit changed();
        co_return;
    }
    if (shown > 20) {
        if (!confirm)
            co_return;
        QCoro::Task<bool> asking = confirm(m_summary.totalCount.value_or(shown), m_summary.channelMix);
        const bool yes = co_await std::move(asking);
        if (!self || !yes || m_busy)
            co_return;
    }
    const QString hash = m_summary.hash;
    m_busy = true;
    ++m_decisionGeneration;
    emit changed();
    const ReviewCallResult result = co_await m_reviews.approveAll(m_id, hash);
    if (!self)
        co_return;
    switch (result.outcome) {
    case Outcome::Done:
        m_selected.clear();
        NoticeSink::toast(ToastVariant::Success, QStringLiteral("Sent to everyone"));
        co_await load();
        break;
    case Outcome::Conflict:
        NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Recipients updated — review again"),
            QStringLiteral("The list changed since I checked. Pull up the latest below."));
        co_await load();
        break;
    case Outcome::Unknown:
        NoticeSink::toast(ToastVariant::Info, reviewnotices::unconfirmedTitle, reviewnotices::unconfirmedMessage);
        co_await load();
        break;
    default:
        NoticeSink::toast(ToastVariant::Error, QStringLiteral("Could not approve all"), reviewnotices::tryAgain);
        break;
    }
    if (!self)
        co_return;
    m_busy = false;
    emit changed();
}

void PendingReviewController::setEmailText(const QString &text)
{
    m_emailText = text;
}

void PendingReviewController::seedEmailText()
{
    const QString draft = pendingaction::field(pendingaction::payload(m_record), QStringLiteral("draftReplyText"));
    if (!m_emailSeeded || (m_emailText.isEmpty() && !draft.isEmpty())) {
        m_emailText = draft;
        m_emailSeeded = true;
    }
}

QCoro::Task<void> PendingReviewController::approveEmailReply()
{
    if (m_busy)
        return finishedTask();
    const QString text = m_emailText.trimmed();
    // An empty body would have the service send its stored draft, which the
    // user has just deleted from the field.
    if (text.isEmpty()) {
        NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Nothing to send yet"),
            QStringLiteral("The reply is empty. Write a reply before sending."));
        return finishedTask();
    }
    return settleApproval([reviews = m_reviews, id = m_id, text] { return reviews.approve(id, text); },
        { QStringLiteral("Reply sent"), QStringLiteral("Failed to send"), std::nullopt,
            QStringLiteral("email-reply") });
}

std::optional<PendingReviewController::DecisionAmbiguity> PendingReviewController::decisionAmbiguity() const
{
    const QJsonValue value = pendingaction::payload(m_record).value(QStringLiteral("ambiguity"));
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject ambiguity = value.toObject();
    DecisionAmbiguity out;
    const QJsonValue question = ambiguity.value(QStringLiteral("question"));
    out.question = question.isString() ? question.toString().trimmed() : QString();
    for (const QJsonValue &option : ambiguity.value(QStringLiteral("options")).toArray()) {
        if (option.isString())
            out.options.append(option.toString());
    }
    return out;
}

bool PendingReviewController::canApproveDecisionDraft() const
{
    if (m_busy || processed())
        return false;
    const QJsonValue body = pendingaction::payload(m_record).value(QStringLiteral("draftBody"));
    if (!body.isString() || body.toString().isEmpty())
        return false;
    const std::optional<DecisionAmbiguity> ambiguity = decisionAmbiguity();
    // A question with nothing to pick from and no words asks nothing; one
    // with options waits for the pick, shown or not.
    if (!ambiguity || (ambiguity->question.isEmpty() && ambiguity->options.isEmpty()))
        return true;
    return m_decision.selectedOption.has_value() && ambiguity->options.contains(*m_decision.selectedOption);
}

void PendingReviewController::selectDecisionOption(const QString &option)
{
    if (m_busy || processed())
        return;
    m_decision.selectedOption = option;
    emit changed();
}

QCoro::Task<void> PendingReviewController::pickChannel(QString channel)
{
    if (m_decision.composing || m_busy || processed())
        co_return;
    const QPointer<PendingReviewController> self(this);
    m_decision.composing = true;
    m_decision.composeError.reset();
    emit changed();
    std::optional<QString> error;
    try {
        (void)co_await m_decisions.compose(m_id, channel);
    } catch (const DecisionComposeError &failure) {
        const QString reason = failure.reason().trimmed();
        error = reason.isEmpty() ? QStringLiteral("That didn't work. Try again.") : reason;
    } catch (const std::exception &) {
        error = QStringLiteral("Something went wrong. Try again.");
    }
    if (!self)
        co_return;
    if (!error) {
        // The service moves the record to its drafted phase; the reload
        // shows it with a fresh section.
        co_await load();
        if (!self)
            co_return;
        m_decision.composing = false;
        emit changed();
        co_return;
    }
    m_decision.composing = false;
    m_decision.composeError = error;
    emit changed();
}

QCoro::Task<void> PendingReviewController::approveDecisionDraft()
{
    if (!canApproveDecisionDraft())
        return finishedTask();
    return settleApproval([reviews = m_reviews, id = m_id,
                              channel = m_decision.selectedOption] { return reviews.approveWithChannel(id, channel); },
        { QStringLiteral("Approved"), QStringLiteral("Failed to approve"), std::nullopt,
            QStringLiteral("decision-draft") });
}
