#pragma once

#include "services/notice_sink.h"
#include "state/floating_composer_session.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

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
    explicit PendingReviewController(QString id, QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    const QJsonObject &record() const { return m_record; }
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

signals:
    void changed();

private:
    void syncDraft();
    void notify(ToastVariant variant, const QString &title, const std::optional<QString> &message = std::nullopt);

    QString m_id;
    bool m_loading = true;
    QString m_errorText;
    QJsonObject m_record;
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
