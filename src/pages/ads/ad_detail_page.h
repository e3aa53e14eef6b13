#pragma once

#include "pages/ads/ad_detail_rules.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AdsViewModel;
class PageFrame;
class SectionsPage;

// The impressions of a platform's days as a filled line, with the values at
// the left, every few dates below and the day under the pointer in a tooltip.
class AdsSparkline : public QWidget
{
    Q_OBJECT
public:
    explicit AdsSparkline(QList<addetail::TrendPoint> points, QWidget *parent = nullptr);
    const QList<addetail::TrendPoint> &points() const { return m_points; }
    // The labels drawn under the chart, by position.
    QList<QPair<int, QString>> bottomLabels() const;
    qint64 axisTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF plot() const;
    QPointF at(int index) const;

    QList<addetail::TrendPoint> m_points;
    qint64 m_max = 0;
};

// The audiences of one campaign, each opening to its ads; fetched once per
// window through the view model.
class AdSetsSection : public QWidget
{
    Q_OBJECT
public:
    AdSetsSection(AdsViewModel &model, AdsPlatform platform, QString campaignId, QWidget *parent = nullptr);
    // Opens or closes an audience's ads (the row's tap).
    void toggle(const QString &adSetId);
    bool isOpen(const QString &adSetId) const { return m_open.contains(adSetId); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void askIfNeeded();
    QList<KeyedColumn::Entry> entries();
    QList<KeyedColumn::Entry> rowEntries(const QList<AdSet> &sets);
    QWidget *adSetRow(const AdSet &set, bool open, const std::optional<AdsResult> &ads);

    AdsViewModel &m_model;
    AdsPlatform m_platform;
    QString m_campaignId;
    QSet<QString> m_open;
    std::unique_ptr<KeyedColumn> m_column;
    // The audiences card and the column of its rows, while it is shown.
    QPointer<QWidget> m_setsCard;
    std::unique_ptr<KeyedColumn> m_rows;
    bool m_asking = false;
};

// "/ads/:platform/:campaignId": one campaign's numbers, what I make of them,
// its platform's daily trend and its audiences. The row the table handed
// over is shown as it came; without one the page finds the campaign in the
// view model once it has loaded, or says it is gone.
class AdDetailPage : public QWidget
{
    Q_OBJECT
public:
    AdDetailPage(const PageContext &context, AdsViewModel &model, QString platform, QString campaignId,
        std::optional<AdCampaignMetrics> campaign, QWidget *parent = nullptr);
    ~AdDetailPage() override;

    PageFrame *frame() const;
    SectionsPage *hub() const { return m_hub; }
    AdsViewModel &model() const { return m_model; }
    AdsPlatform platform() const { return m_platform; }
    // The campaign shown, or none while loading or when it is not found.
    std::optional<AdCampaignMetrics> shown() const;
    QString title() const;

private:
    QList<KeyedColumn::Entry> content();

    const PageContext &m_context;
    AdsViewModel &m_model;
    QString m_platformWord;
    AdsPlatform m_platform;
    QString m_campaignId;
    std::optional<AdCampaignMetrics> m_handed;
    SectionsPage *m_hub = nullptr;
};
