#pragma once

#include <QString>
#include <QToolButton>

class QVariantAnimation;
class QWidget;

// The top bar's refresh button: "Refresh dashboard" while idle; while
// refreshing it is disabled, says "Refreshing…" and its arrow turns.
class DashboardRefreshButton : public QToolButton
{
    Q_OBJECT
public:
    explicit DashboardRefreshButton(QWidget *parent = nullptr);
    void setRefreshing(bool refreshing);
    bool isSpinning() const;
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_spin;
    qreal m_angle = 0;
    qreal m_zoom = 1.0;
};

namespace dashchrome {

// A square 18 px icon button of the top bar.
QToolButton *iconButton(const QString &glyph, const QString &tooltip, QWidget *parent);
// The state views shown in place of the tiles.
QWidget *compilingView(QWidget *parent);
QWidget *errorView(const QString &message, QWidget *parent);
QWidget *emptyView(QWidget *parent);

} // namespace dashchrome
