#pragma once

#include "models/pending_action_snapshot.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// A reply the assistant drafted in a direct-message thread. While it waits
// for the user: a card with whom and where it goes, the drafted text and
// "Approve" / "Decline". Once decided: a one-line status row that expands to
// the drafted text. Stateless: a new snapshot rebuilds it. Text from the
// thread is shown as plain text.
class DmReplyHitlCard : public QWidget
{
    Q_OBJECT

public:
    DmReplyHitlCard(PendingActionSnapshot snapshot, std::function<void()> onApprove, std::function<void()> onDecline,
        bool dimmed, QWidget *parent = nullptr);

    void setSnapshot(PendingActionSnapshot snapshot, bool dimmed);
    bool isPending() const { return m_snapshot.status == QLatin1String("PENDING"); }
    qreal dimFactor() const { return m_dim; }

    struct StatusVisual
    {
        QString glyph;
        QString label;
    };
    static StatusVisual statusVisual(const PendingActionSnapshot &snapshot);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    PendingActionSnapshot m_snapshot;
    std::function<void()> m_onApprove;
    std::function<void()> m_onDecline;
    bool m_dimmed = false;
    qreal m_dim = 1.0;
    bool m_expanded = false;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_veil;
    QVariantAnimation *m_dimAnimation = nullptr;
};
