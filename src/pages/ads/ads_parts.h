#pragma once

#include "pages/ads/ads_rules.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_table.h"

#include <QPainter>
#include <QWidget>
#include <functional>

class ElegantLabel;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVariantAnimation;

// The small views the ads pages share.
namespace adsparts {

constexpr QRgb kGreyRgb = 0xFF7D8590;
constexpr QRgb kAccentRgb = 0xFFD97548;

// An unfilled tone chip painted at a point of a cell; answers where it went.
QRect paintToneChip(QPainter &painter, const QPoint &topLeft, const QString &text, ElegantTone tone);
QSize toneChipSize(const QString &text);
// The rejection mark: an alert triangle in the accent colour.
void paintRejectionMark(QPainter &painter, const QRect &box);
// The tooltip of a rejection, and its details dialog.
QString rejectionTooltip(const AdRejection &rejection);
void showRejectionDetails(QWidget *over, const AdRejection &rejection);

// A still, rounded placeholder block in grey at 18 %.
QWidget *skelBox(int height, int width = -1, int radius = 4, QWidget *parent = nullptr);

constexpr QRgb kIndigoRgb = 0xFF3D4A94;

// One "7d"/"30d"/"90d" pill of the window picker; or, filled, one chip of
// the analytics window row: the chosen one indigo with a white label, the
// others on the secondary background inside a thin light border.
class RangePill : public KitButtonBase
{
    Q_OBJECT
public:
    enum class Look { Accent, Filled };

    RangePill(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);
    void setLook(Look look)
    {
        m_look = look;
        update();
    }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_selected;
    Look m_look = Look::Accent;
};

QWidget *timeRangePicker(AdsTimeRange range, bool busy, std::function<void(AdsTimeRange)> onChanged);
QWidget *synthesisBlock(const adsrules::SynthesisFigures &figures);
QWidget *errorBanner(const QString &message);
QWidget *messageCard(const QString &name, const QString &message);
QWidget *loadingSkeleton();

// What the campaign cell holds where, so painting and tapping agree.
struct CampaignCellParts
{
    QRect name;
    QRect chip;
    QRect rejection;
};
CampaignCellParts campaignCellParts(const QRect &box, const AdCampaignMetrics &campaign);
// The kebab's square at the centre of its cell.
QRect kebabRect(const QRect &box);

// The campaigns table or the empty card under the section heading, drawn at
// 0.55 and deaf to the pointer while dimmed.
class CampaignsSection : public QWidget
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const AdCampaignMetrics &)> open;
        std::function<void(const AdCampaignMetrics &, const QRect &viewportRect)> actions;
        std::function<void(std::optional<ElegantTableSort>)> sort;
        std::function<void(const AdRejection &)> rejection;
    };

    explicit CampaignsSection(Hooks hooks, QWidget *parent = nullptr);

    // The rows in table order, or the empty card's text when there are none.
    void show(const QList<AdCampaignMetrics> &rows, std::optional<ElegantTableSort> sort, bool withActions,
        const QString &emptyText, bool dimmed);
    ElegantTable<AdCampaignMetrics> *table() const { return m_table; }
    // The fade between dimmed and plain, 180 ms each way.
    QVariantAnimation *fadeAnimation() const { return m_fadeAnimation; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool isDimmed() const { return m_dimmed; }

private:
    QList<ElegantTableColumn<AdCampaignMetrics>> columns(bool withActions) const;
    void fitHeight();
    void setDimmed(bool dimmed);

    Hooks m_hooks;
    QScrollArea *m_scroll = nullptr;
    ElegantTable<AdCampaignMetrics> *m_table = nullptr;
    ElegantLabel *m_empty = nullptr;
    QWidget *m_emptyCard = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_fadeAnimation = nullptr;
    bool m_dimmed = false;
};

} // namespace adsparts
