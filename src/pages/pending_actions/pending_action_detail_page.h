#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class ActiveScreenContext;
class AuthSession;
class DioClient;
class AppScaffold;
class DraftComposerView;
class PendingReviewController;
class QAction;
class QVBoxLayout;
class SingleEntityScreenContext;

// The approval page of one pending action: loads the record, draws the
// layout of its kind, and hands the user's decisions to the review
// controller. Reply drafts are edited and rewritten through the composer at
// the bottom; nothing reaches a contact until Approve.
class PendingActionDetailPage : public QWidget
{
    Q_OBJECT
public:
    // With a holder, the page tells the assistant which approval is open
    // while it is shown on routePath.
    // The session's sign-out backs the page's drawer; a rule's drafts are
    // composed over `http`.
    PendingActionDetailPage(AuthSession &session, DioClient &http, QString id,
        ActiveScreenContext *screenContext = nullptr, QString routePath = {}, QWidget *parent = nullptr);
    ~PendingActionDetailPage() override;

    // What the assistant is told of the record: the route's id and the
    // record's kind, platform, status and title where it has them.
    static QJsonObject serialize(const QString &routeId, const QJsonObject &record);

    PendingReviewController *controller() const { return m_review; }
    DraftComposerView *composer() const { return m_composer; }

    // The decline dialog's reason, kept across dialogs.
    const QString &declineReason() const { return m_reason; }
    // The top bar's "Hide keyboard", shown while the composer has the focus.
    QAction *hideKeyboardAction() const { return m_hideKeyboard; }

    // Whether the signed-in user owns the workspace: only then does a
    // calendar decision offer its buttons.
    void setCalendarLeader(bool leader);

private:
    void rebuild();
    QWidget *declineBody();
    QCoro::Task<void> askDecline(bool post);
    QCoro::Task<bool> confirmSendToAll(int total, QString channelMix);
    QCoro::Task<void> askRefine();
    void openLocation(const QString &location);

    PendingReviewController *m_review;
    QVBoxLayout *m_body;
    QPointer<QWidget> m_content;
    DraftComposerView *m_composer;
    AppScaffold *m_scaffold;
    QAction *m_hideKeyboard;
    QString m_reason;
    bool m_calendarLeader = false;
    // Last: it goes first, before the record its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screenContext;
};
