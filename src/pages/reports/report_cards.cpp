#include "pages/reports/report_cards.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tap_area.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kBarWidth = 4;

// The labels of a card's strips, in their order; the last is the archive's.
const QStringList &stripLabels()
{
    static const QStringList labels { QStringLiteral("Yesterday"), QStringLiteral("Last Week"),
        QStringLiteral("Last Month"), QStringLiteral("Older reports") };
    return labels;
}

// The label column is one width on every strip, wide enough for the widest
// label in the bolder look a strip with content draws it in, so no label
// breaks onto a second line and the summaries line up.
int labelColumnWidth()
{
    const QFontMetrics metrics(AppTheme::textStyle(TextRole::LabelLarge).withWeight(600).font());
    int widest = 0;
    for (const QString &label : stripLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest + 2;
}

// The narrow colour bar on the left of a strip or a special card.
class ColourBar : public FilledBox
{
public:
    ColourBar(QColor colour, qreal opacity, QWidget *parent = nullptr)
        : FilledBox([colour, opacity] { return AppTheme::withOpacity(colour, opacity); }, 2, parent)
    {
        setFixedWidth(kBarWidth);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

QWidget *cardHeader(const QString &title, const std::optional<QString> &subtitle)
{
    auto [header, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 2);
    auto *heading = kit::text(TextRole::HeadlineSmall, title, {}, 600);
    heading->setObjectName(QStringLiteral("reportCardTitle"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (subtitle) {
        auto *line = kit::text(TextRole::BodySmall, *subtitle, [] { return AppTheme::txtTertiary(); });
        line->setObjectName(QStringLiteral("reportCardSubtitle"));
        column->addWidget(line);
    }
    return header;
}

struct Strip
{
    QString label;
    std::optional<ReportSlot> slot;
    std::optional<qint64> olderCount;
};

// The three periods' strips and the archive's, as a subject or goal card shows them.
QList<Strip> periodStrips(const std::optional<ReportSlot> &yesterday, const std::optional<ReportSlot> &lastWeek,
    const std::optional<ReportSlot> &lastMonth, std::optional<qint64> olderCount)
{
    const QStringList &labels = stripLabels();
    return { { labels[0], yesterday, std::nullopt }, { labels[1], lastWeek, std::nullopt },
        { labels[2], lastMonth, std::nullopt }, { labels[3], std::nullopt, olderCount } };
}

QWidget *stripCard(const QString &key, QWidget *header, const QList<Strip> &strips, const QColor &colour,
    const std::function<void(const QString &)> &onOpen)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reportCard:") + key);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    column->addWidget(header);
    for (const Strip &strip : strips) {
        std::function<void()> tap;
        if (strip.slot && onOpen)
            tap = [onOpen, id = strip.slot->id] { onOpen(id); };
        auto *row = new ReportStripRow(strip.label, strip.slot, strip.olderCount, colour, std::move(tap));
        row->setObjectName(QStringLiteral("strip:") + strip.label);
        column->addWidget(row);
    }
    return card;
}

} // namespace

ReportStripRow::ReportStripRow(const QString &label, const std::optional<ReportSlot> &slot,
    std::optional<qint64> olderCount, QColor colour, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_active(reportrules::stripHasContent(slot, olderCount))
    , m_onTap(std::move(onTap))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(new ColourBar(m_colour, m_active ? 1.0 : 0.35));
    const bool active = m_active;
    auto *name = kit::text(
        TextRole::LabelLarge, label, [active] { return active ? AppTheme::txtPrimary() : AppTheme::txtTertiary(); },
        active ? 600 : 0);
    name->setObjectName(QStringLiteral("stripLabel"));
    name->setFixedWidth(labelColumnWidth());
    row->addWidget(name, 0, Qt::AlignVCenter);
    m_summary = kit::text(TextRole::BodyMedium, reportrules::stripSummary(slot, olderCount),
        [active] { return active ? AppTheme::txtSecondary() : AppTheme::txtTertiary(); });
    m_summary->setWordWrap(true);
    m_summary->setMaxLines(2);
    row->addWidget(m_summary, 1, Qt::AlignVCenter);
    if (slot && !olderCount)
        row->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); }),
            0, Qt::AlignVCenter);
    setMinimumHeight(44);
    if (m_active && m_onTap)
        setCursor(Qt::PointingHandCursor);
}

QString ReportStripRow::summary() const
{
    return m_summary->text();
}

void ReportStripRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::bgCard(),
        AppTheme::withOpacity(AppTheme::bdrLight(), m_active ? 1.0 : 0.6), 6);
}

void ReportStripRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_active && m_onTap && rect().contains(event->position().toPoint()))
        m_onTap();
}

QWidget *subjectReportCard(const SubjectReportRow &row, const std::function<void(const QString &)> &onOpen)
{
    std::optional<QString> subtitle;
    if (!row.subjectCategory.isEmpty())
        subtitle = reportrules::humanCategory(row.subjectCategory);
    return stripCard(row.subjectId, cardHeader(row.subjectName, subtitle),
        periodStrips(row.yesterday, row.lastWeek, row.lastMonth, row.olderCount),
        AppTheme::stripColorFor(row.subjectId), onOpen);
}

QWidget *goalReportCard(const GoalReportRow &row, const std::function<void(const QString &)> &onOpen)
{
    std::optional<QString> subtitle;
    if (!row.anchorSubjectName.isEmpty())
        subtitle = QStringLiteral("on ") + row.anchorSubjectName;
    return stripCard(row.goalId, cardHeader(row.goalName, subtitle),
        periodStrips(row.yesterday, row.lastWeek, row.lastMonth, row.olderCount), AppTheme::stripColorFor(row.goalId),
        onOpen);
}

QWidget *specialReportCard(const SpecialReportItem &item, std::function<void()> onTap)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("specialCard:") + item.id);
    card->setOnTap(std::move(onTap));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new ColourBar(AppTheme::stripColorFor(item.id), 1.0));
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(kit::text(TextRole::LabelSmall, item.capabilityLabel, [] { return AppTheme::txtTertiary(); }));
    auto *title = kit::text(TextRole::BodyLarge, item.title, {}, 600);
    title->setWordWrap(true);
    title->setMaxLines(2);
    column->addWidget(title);
    if (item.subtitle && !item.subtitle->isEmpty()) {
        auto *subtitle = kit::text(TextRole::BodyMedium, *item.subtitle, [] { return AppTheme::txtSecondary(); });
        subtitle->setWordWrap(true);
        subtitle->setMaxLines(2);
        column->addWidget(subtitle);
    }
    row->addLayout(column, 1);
    row->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); }), 0,
        Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

RegionSection::RegionSection(
    reportrules::RegionGroup group, std::function<void(const QString &)> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_group(std::move(group))
    , m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("region:") + m_group.state);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new TapArea([this] { toggle(); });
    header->setObjectName(QStringLiteral("regionHeader"));
    header->setCursor(Qt::PointingHandCursor);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 8, 4, 8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(kit::text(TextRole::HeadlineSmall, m_group.state, {}, 600));
    titles->addWidget(kit::text(
        TextRole::BodySmall, reportrules::subjectCount(m_group.rowCount()), [] { return AppTheme::txtTertiary(); }));
    headerRow->addLayout(titles, 1);
    m_chevron = kit::text(TextRole::HeadlineSmall, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); });
    headerRow->addWidget(m_chevron, 0, Qt::AlignVCenter);
    column->addWidget(header);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("regionBody"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    m_body->hide();
    column->addWidget(m_body);
}

void RegionSection::toggle()
{
    m_open = !m_open;
    m_chevron->setText(m_open ? QStringLiteral("⌄") : QStringLiteral("›"));
    if (m_open && m_body->layout()->isEmpty())
        fill();
    m_body->setVisible(m_open);
}

void RegionSection::fill()
{
    auto *body = static_cast<QVBoxLayout *>(m_body->layout());
    for (const reportrules::District &district : m_group.sortedDistricts()) {
        body->addWidget(kit::text(TextRole::LabelMedium, district.name,
            [] { return AppTheme::isDark() ? QColor::fromRgb(0x8A8A8A) : QColor::fromRgb(0x8C837A); }));
        for (const SubjectReportRow &row : district.rows)
            body->addWidget(subjectReportCard(row, m_onOpen));
    }
}

QWidget *cardSkeletons(int count, const QList<SkeletonBar> &bars, std::optional<SkeletonBar> heading)
{
    auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    if (heading)
        layout->addWidget(new SkeletonColumn({ *heading }));
    for (int i = 0; i < count; ++i) {
        auto *card = new ElegantCard;
        card->contentLayout()->addWidget(new SkeletonColumn(bars));
        layout->addWidget(card);
    }
    return column;
}
