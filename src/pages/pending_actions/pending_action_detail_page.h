#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PendingReviewController;
class DraftComposerView;
class QVBoxLayout;

// The approval page of one pending action: loads the record, draws the
// layout of its kind, and hands the user's decisions to the review
// controller. Reply drafts are edited and rewritten through the composer at
// the bottom; nothing reaches a contact until Approve.
class PendingActionDetailPage : public QWidget
{
    Q_OBJECT
public:
    explicit PendingActionDetailPage(QString id, QWidget *parent = nullptr);
    ~PendingActionDetailPage() override;

    PendingReviewController *controller() const { return m_review; }
    DraftComposerView *composer() const { return m_composer; }

    // The decline dialog's reason, kept across dialogs.
    const QString &declineReason() const { return m_reason; }

private:
    void rebuild();
    QWidget *declineBody();
    QCoro::Task<void> askDecline();

    PendingReviewController *m_review;
    QVBoxLayout *m_body;
    QPointer<QWidget> m_content;
    DraftComposerView *m_composer;
    QString m_reason;
};
