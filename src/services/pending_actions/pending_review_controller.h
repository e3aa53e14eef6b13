#pragma once

#include "models/composer_mode.h"
#include "services/messaging/decision_draft_action_api.h"
#include "services/notice_sink.h"
#include "services/pending_actions/pending_action_review_api.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Which layout shows a record: a recipients list wins over the kind.
enum class PendingReviewLayout {
    Recipients,
    CommentReply,
    DmReply,
    ReviewReply,
    EmailReply,
    Generic,
    DecisionDraft,
    AdSpend,
    BudgetShift,
    CalendarInvitation,
    CalendarConflict,
    CalendarEventChange,
    Post,
};
PendingReviewLayout pendingReviewLayoutFor(const QJsonObject &record);

enum class DraftAiStatus { Idle, Drafting, Drafted };

// The state and flows of one pending action's review page, without widgets:
// the load, the approve and decline, and the reply draft with its
// regeneration. The page draws what this holds and forwards the user's
// presses; every sentence the user is told goes through the notice sink.
//
// What is approved is what was on screen: a reply kind never approves with a
// blank draft (an empty body lets the service send its own draft), approve
// waits while a new draft is being written, and a new draft that arrives
// after the approve went out is dropped.
class PendingReviewController : public QObject
{
    Q_OBJECT
public:
    // The record and every decision on it go over `http`, and so are a
    // rule's drafts composed and a post's media downloaded.
    PendingReviewController(DioClient &http, QString id, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    const QJsonObject &record() const { return m_record; }
    // The record's reply as sent: QJsonObject sorts keys, and a generic
    // action lists its payload in the service's order.
    const QByteArray &recordReply() const { return m_recordReply; }
    bool hasRecord() const { return m_hasRecord; }
    bool busy() const { return m_busy; }
    bool regenerating() const { return m_regenerating; }
    ComposerMode mode() const { return m_mode; }
    DraftAiStatus aiStatus() const { return m_aiStatus; }
    const QString &draftText() const { return m_draftText; }

    // A DM or comment reply: the kinds whose approve carries the draft.
    bool hasDraftEditor() const;
    bool processed() const;
    // DM on WhatsApp outside the reply window: only a template may go out.
    bool templateMode() const;
    bool composerEligible() const;
    bool canApprove() const { return !m_busy && !m_regenerating; }

    QCoro::Task<void> load();
    QCoro::Task<void> approve();
    QCoro::Task<void> reject(QString reason);
    QCoro::Task<void> regenerate(QString guidance = {});

    // The user edited the draft in place.
    void setDraftText(const QString &text);
    // The composer's mode switch; entering AI mode writes a fresh draft.
    void setMode(ComposerMode mode);
    // The composer's send: in "You" the text becomes the draft, in
    // "You + AI" it is the guidance of a rewrite; nothing reaches the contact.
    void send(const QString &text);

    // Composer texts for the current record.
    QString bindingLabel() const;
    QString bindingRecipient() const;

    // Posts: the service posts it, or the user did by hand; a download of
    // one kind of media at a time into the documents folder.
    enum class MediaKind { Images, Videos, Documents };
    bool downloading() const { return m_downloading; }
    QCoro::Task<void> postNow();
    QCoro::Task<void> markAsPosted();
    QCoro::Task<void> rejectPost(QString reason);
    void copyPostText();
    QCoro::Task<void> downloadMedia(MediaKind kind);
    void openPlatform();
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }

    // Multi-recipient sends. The selection holds only recipients shown now
    // and not yet approved, in the order they were ticked.
    static QString recipientId(const QJsonObject &recipient);
    const QStringList &selectedRecipients() const { return m_selected; }
    bool isRecipientSelected(const QJsonObject &recipient) const;
    void toggleRecipient(const QJsonObject &recipient);
    QCoro::Task<void> approveSelectedRecipients();
    // The summary read with the list on screen: its hash is what binds an
    // approve-all to that list.
    struct RecipientsSummary
    {
        bool fetched = false; // false: the request failed
        QString hash;
        std::optional<int> totalCount;
        QString channelMix;
    };
    const RecipientsSummary &recipientsSummary() const { return m_summary; }
    int shownRecipientCount() const;
    // Sends to everyone on the list shown, bound by the summary's hash; with
    // more than 20 recipients only after `confirm` (given the total and the
    // channel mix) says yes.
    using ConfirmSendToAll = std::function<QCoro::Task<bool>(int total, QString channelMix)>;
    QCoro::Task<void> approveAllRecipients(ConfirmSendToAll confirm);

    // E-mail replies: the reply field's text, seeded from the drafted reply.
    const QString &emailText() const { return m_emailText; }
    void setEmailText(const QString &text);
    // Fills the field from the draft once, and again whenever it is empty.
    void seedEmailText();
    QCoro::Task<void> approveEmailReply();

    // Rule-drafted messages: the state of the section, fresh after each load.
    struct DecisionDraftState
    {
        std::optional<QString> selectedOption;
        bool composing = false;
        std::optional<QString> composeError;
    };
    const DecisionDraftState &decisionState() const { return m_decision; }
    void selectDecisionOption(const QString &option);
    // The open question of the draft, when it asks one: its question (may be
    // empty) and its options; none without an ambiguity map.
    struct DecisionAmbiguity
    {
        QString question;
        QStringList options;
    };
    std::optional<DecisionAmbiguity> decisionAmbiguity() const;
    // Not busy, the question answered, and a draft body to send.
    bool canApproveDecisionDraft() const;
    QCoro::Task<void> pickChannel(QString channel);
    QCoro::Task<void> approveDecisionDraft();

signals:
    void changed();

private:
    // What an approve shows for each way it can end.
    struct ApprovalTexts
    {
        QString done;
        QString failed;
        // Beneath a failure: none gives the service's own words (or "Please
        // try again."); a text is shown as it is, and an empty one not at all.
        std::optional<QString> failedMessage = std::nullopt;
        // The approves for which a 501 means "not ready yet" log the reply
        // under this name; left empty, a 501 fails like any other status.
        QString notReadyLog = {};
    };
    // An approve through `send`, started once the page is busy: its toasts,
    // and a reload when it went through or its outcome is unknown. `onDone`
    // runs before that reload.
    QCoro::Task<void> settleApproval(
        std::function<QCoro::Task<ReviewCallResult>()> send, ApprovalTexts texts, std::function<void()> onDone = {});
    // A decline through `send`, started once the page is busy: the shared
    // toasts, and a reload when it went through or its outcome is unknown.
    QCoro::Task<void> decline(std::function<QCoro::Task<ReviewCallResult>()> send);
    // One decision through `send` while the page is busy; `react` tells the
    // user how it went and answers whether the record is loaded again.
    QCoro::Task<void> decide(
        std::function<QCoro::Task<ReviewCallResult>()> send, std::function<bool(ReviewCallResult)> react);
    void syncDraft();
    QCoro::Task<void> loadRecord();
    void pruneSelection();

    DioClient &m_http;
    PendingActionReviewApi m_reviews;
    DecisionDraftActionApi m_decisions;
    QString m_id;
    bool m_loading = true;
    QString m_errorText;
    QJsonObject m_record;
    QByteArray m_recordReply;
    bool m_hasRecord = false;
    bool m_busy = false;
    bool m_regenerating = false;
    // Bumped by every approve or decline: a draft that was asked for before
    // one of them went out is no longer wanted.
    int m_decisionGeneration = 0;
    ComposerMode m_mode = ComposerMode::YouPlusAiRefine;
    DraftAiStatus m_aiStatus = DraftAiStatus::Idle;
    QString m_draftText;
    std::optional<QString> m_lastSynced;
    bool m_downloading = false;
    QString m_downloadFolder;
    QStringList m_selected;
    RecipientsSummary m_summary;
    QString m_emailText;
    bool m_emailSeeded = false;
    DecisionDraftState m_decision;
};

// What the draft composer says in each mode: the input's hint (none in AI
// mode, which has no input), the line under it, and the AI status row.
struct DraftComposerTexts
{
    QString hint;
    QString disclaimer;
    QString statusRow;
};
DraftComposerTexts draftComposerTexts(
    ComposerMode mode, DraftAiStatus status, const QString &assistant, const QString &recipient, const QString &label);
