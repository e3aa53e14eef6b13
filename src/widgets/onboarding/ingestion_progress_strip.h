#pragma once

#include "models/onboarding/walker_records.h"
#include "services/onboarding/onboarding_walker_api.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class KitTimer;
class QVariantAnimation;

// "What I am learning": which connected sources the assistant is queued
// on, learning from or done with. It polls the ingestion status every 4 s
// (counted from each answer) until every source has settled, lingers 10 s
// and fades out over 600 ms; an empty or failed read hides it at once. On a
// wide window it is the compact dock (shimmer while learning, a close
// control once settled), on a narrow one the card with its heading.
class IngestionProgressStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval { 4000 };
    static constexpr std::chrono::milliseconds kLinger { 10000 };
    static constexpr int kFadeMs = 600;
    static constexpr int kShimmerMs = 1800;
    static constexpr int kDockMaxWidth = 260;

    explicit IngestionProgressStrip(OnboardingWalkerApi api, QWidget *parent = nullptr);
    ~IngestionProgressStrip() override;

    const QList<IngestionConnectorStatus> &connectors() const { return m_connectors; }
    bool isSettled() const;
    bool isDismissed() const { return m_dismissed; }
    bool isFaded() const { return m_faded; }
    bool isPolling() const { return m_pollTimer != nullptr; }
    bool isLingering() const { return m_lingerTimer != nullptr; }
    bool shimmerRunning() const;
    bool showsDock() const;
    // Where the dock's close control sits (empty unless it is shown).
    QRect closeRect() const;
    // The text a row shows: its label, or its connector word.
    static QString rowText(const IngestionConnectorStatus &status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> poll();
    void syncShimmer();
    void startFade();
    void finishFade();
    bool hasContent() const;
    int rowHeight() const;
    void paintRow(QPainter &painter, const QRect &rect, const IngestionConnectorStatus &status, bool dock) const;

    OnboardingWalkerApi m_api;
    QList<IngestionConnectorStatus> m_connectors;
    std::unique_ptr<KitTimer> m_pollTimer;
    std::unique_ptr<KitTimer> m_lingerTimer;
    bool m_dismissed = false;
    bool m_faded = false;
    bool m_settleRecorded = false;
    qreal m_opacity = 1;
    qreal m_shimmer = 0;
    QVariantAnimation *m_shimmerAnimation = nullptr;
    QVariantAnimation *m_fadeAnimation = nullptr;
};
