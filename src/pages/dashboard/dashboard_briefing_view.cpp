/*
 * Lays the dashboard's cards out as one scrolling column: a hero card, two labelled bands of rail
 * rows and a band of goals. New widgets and a row being opened or closed both end in rebuild,
 * which describes the column as entries of key, fingerprint and builder and hands them to a
 * KeyedColumn to sync. A builder draws its data and colours once, so whatever it draws has to be
 * part of the fingerprint for a change to show. The open module is the exception: it keeps a fixed
 * fingerprint and gets fresh data through setWidget after the sync. m_expandedId names the one
 * open row and outlives updates. Opening a goal runs as a coroutine, since it may first ask for a
 * report.
 */
#include "pages/dashboard/dashboard_briefing_view.h"

#include "models/dashboard/home_widget_preview.h"
#include "pages/dashboard/dashboard_view_parts.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/keyed_column.h"
#include "theme/ui/kit_text.h"
#include "theme/zoom_scope.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// Width limit before zoom; the constructor scales it again at each zoom change.
constexpr int kBriefingMaxWidth = 820;

// Joins the parts with the unit separator U+001F before hashing, so the borders between parts
// count: {"ab", "c"} and {"a", "bc"} differ, while plain joining would hash "abc" for both. The
// order of the parts matters too, so a caller has to list them the same way each time.
QByteArray briefingFingerprint(const QStringList &parts)
{
    return QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Sha1);
}

// The icon is added as one code point behind the JSON, so a change of icon alone gives a new text
// whatever toJson writes.
QString widgetFingerprintText(const HomeWidget &widget)
{
    return QString::fromUtf8(ordered_json::writeOrderedJson(widget.toJson())) + QString::fromUcs4(&widget.icon, 1);
}

QWidget *briefingGap(int height, QWidget *parent)
{
    return dashparts::gap(height, parent);
}

class GoalRowFrame : public QFrame
{
public:
    GoalRowFrame(std::function<void()> onTap, QWidget *parent)
        : QFrame(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Acts on the release, and only inside the row, so a press can still be called off by dragging
    // away before letting go.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    // The three activation keys stop here. Other keys go to the base class, which ignores them and
    // so lets Escape rise to the briefing view, where it closes an open module.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            m_onTap();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    // Called without a test for emptiness, so the constructor needs a real callable.
    std::function<void()> m_onTap;
};

} // namespace

// Draws a fixed picture of the entry: apart from zoom, nothing in the row changes after
// construction. A new count, label, colour or open state arrives as a new row, because rebuild
// puts those values into the row's fingerprint.
BriefingRailRow::BriefingRailRow(
    const HomeWidget &widget, const dashrules::RailEntry &entry, const QColor &color, bool expanded, QWidget *parent)
    : QFrame(parent)
    , m_widgetId(widget.id)
{
    setObjectName(QStringLiteral("briefingRailRow"));
    setProperty("dimmed", entry.isHero);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The hero's own row stays in the rail but faded. The factor multiplies into the weaker parts
    // as well: at 0.55 the separator dot is drawn at 0.55 * 0.5 = 0.275 and the chevron at 0.55 *
    // 0.7 = 0.385.
    const qreal opacity = entry.isHero ? 0.55 : 1.0;
    // Selecting by object name keeps the border and background on the frame; a bare rule would
    // cascade to the labels inside it.
    setStyleSheet(QStringLiteral("QFrame#briefingRailRow { background: %1; border-radius: 6px; border-left: 4px solid "
                                 "%2; } QFrame#briefingRailRow:focus { background: %3; }")
                      .arg(dashparts::rgba(AppTheme::bgCard()), dashparts::rgba(AppTheme::withOpacity(color, opacity)),
                          dashparts::rgba(AppTheme::subtleOverlay(0.06))));
    auto *row = new QHBoxLayout(this);
    dashparts::zoomedLayout(this, row, QMargins(14, 12, 14, 12), 10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("railIcon"));
    icon->setTextFormat(Qt::PlainText);
    Theme::followZoom(icon, [icon](qreal zoom) { icon->setFont(AppTheme::iconFont(18 * zoom)); });
    // A code point of 0 means the widget has no icon, and a filled dot takes its place.
    icon->setText(widget.icon ? QString::fromUcs4(&widget.icon, 1) : QStringLiteral("\u25CF"));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(dashparts::rgba(AppTheme::withOpacity(color, opacity))));
    row->addWidget(icon);
    if (entry.count > 0) {
        QLabel *count = dashparts::textLabel(
            QString::number(entry.count), 16, 600, AppTheme::withOpacity(AppTheme::txtPrimary(), opacity), this);
        count->setObjectName(QStringLiteral("railCount"));
        count->setWordWrap(false);
        row->addWidget(count);
    }
    // Grows alongside the HTML as its plain-text twin, for the tooltip and the plainText property.
    QString line = entry.label;
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("railText"));
    // Rich text only to colour the detail; every part is escaped.
    text->setTextFormat(Qt::RichText);
    // A rich-text label takes clicks for its links by default; this one has
    // none, so a click on the text is a click on the row.
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    // HexArgb keeps the alpha in the colour, which is what fades the text of the hero's row. Both
    // values go into a single arg call, so a label that itself contains "%1" is not taken for a
    // placeholder.
    QString html
        = QStringLiteral("<span style=\"color:%1\">%2</span>")
              .arg(AppTheme::withOpacity(AppTheme::txtPrimary(), opacity).name(QColor::HexArgb), line.toHtmlEscaped());
    if (entry.detail) {
        html += QStringLiteral(
            "<span style=\"color:%1\">&nbsp;&nbsp;·&nbsp;&nbsp;</span><span style=\"color:%2\">%3</span>")
                    .arg(AppTheme::withOpacity(AppTheme::txtSecondary(), opacity * 0.5).name(QColor::HexArgb),
                        AppTheme::withOpacity(AppTheme::txtSecondary(), opacity).name(QColor::HexArgb),
                        entry.detail->toHtmlEscaped());
        line += QStringLiteral("  ·  ") + *entry.detail;
    }
    text->setText(html);
    text->setProperty("plainText", line);
    kit::setPlainToolTip(text, line);
    // With an Ignored width a long line cannot force the column wider; it takes what the other
    // parts leave and is cut off there. The tooltip still has the whole line.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // In the application's text face, grown by the zoom like the row around it.
    Theme::followZoom(text, [text](qreal zoom) {
        // Starts from the application font at each zoom change, not from the label's own, so
        // factors do not pile up: 1.5 followed by 2 gives twice the size, not three times. A QFont
        // carries either a pixel or a point size and reports -1 for the other, hence the two
        // branches.
        QFont font = QApplication::font();
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, qRound(font.pixelSize() * zoom)));
        else
            font.setPointSizeF(font.pointSizeF() * zoom);
        text->setFont(font);
    });
    row->addWidget(text, 1);
    QLabel *chevron = dashparts::textLabel(expanded ? QStringLiteral("\u2304") : QStringLiteral("\u203A"), 18, 400,
        AppTheme::withOpacity(AppTheme::txtTertiary(), opacity * 0.7), this);
    chevron->setWordWrap(false);
    row->addWidget(chevron);
}

void BriefingRailRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The slot behind this signal rebuilds the column, and this row is replaced there because its
    // open state is part of its fingerprint.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit toggled(m_widgetId);
}

void BriefingRailRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit toggled(m_widgetId);
        return;
    }
    QFrame::keyPressEvent(event);
}

// Builds only the empty frame; the column has no rows until the first setWidgets. The callbacks
// are kept for later, when builders and goal rows use them.
DashboardBriefingView::DashboardBriefingView(DashboardTileBuilder tileBuilder, ActivityReportFetch reports,
    LatestReportFetch latest, std::function<void(const QString &)> onOpenRoute, QWidget *parent)
    : QWidget(parent)
    , m_tileBuilder(std::move(tileBuilder))
    , m_reports(std::move(reports))
    , m_latest(std::move(latest))
    , m_onOpenRoute(std::move(onOpenRoute))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("briefingCanvas"));
    auto *centre = new QHBoxLayout(canvas);
    dashparts::zoomedLayout(canvas, centre, QMargins(24, 20, 24, 20));
    m_content = new QWidget(canvas);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    dashparts::zoomedLayout(m_content, m_layout, QMargins(), 8);
    // The column is as wide at any zoom as its text is.
    Theme::followZoom(m_content,
        [content = m_content](qreal zoom) { content->setMaximumWidth(dashparts::scaled(kBriefingMaxWidth, zoom)); });
    // The stretch below the content takes the spare height, so a short briefing stays at the top.
    auto *column = new QVBoxLayout;
    column->addWidget(m_content);
    column->addStretch(1);
    // The column gets 100 of 102 shares until it meets its maximum width, and what remains is
    // split evenly. With 1020 px to share at zoom 1, the column stops at 820 and about 100 px
    // stand on each side.
    centre->addStretch(1);
    centre->addLayout(column, 100);
    centre->addStretch(1);
    scroll->setWidget(canvas);
    // Has to follow setWidget, because QScrollArea turns the automatic background on for the
    // widget it is given.
    canvas->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    m_column = std::make_unique<KeyedColumn>(m_content, m_layout);
}

// Defined here, where KeyedColumn is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DashboardBriefingView::~DashboardBriefingView() = default;

// m_expandedId is left alone, so an open module stays open across updates. If its widget is
// missing from one list and back in the next, it opens again.
void DashboardBriefingView::setWidgets(const QList<HomeWidget> &widgets)
{
    m_widgets = widgets;
    rebuild();
}

// At most one module is open: choosing another row replaces the id, and choosing the open one
// clears it.
void DashboardBriefingView::toggleExpanded(const QString &widgetId)
{
    if (m_expandedId == widgetId)
        m_expandedId.reset();
    else
        m_expandedId = widgetId;
    rebuild();
    // The row is looked up after the rebuild because the toggle gave it a new fingerprint and so a
    // new object. Without this the keyboard focus would be lost with the old one.
    if (BriefingRailRow *row = railRow(widgetId))
        row->setFocus(Qt::OtherFocusReason);
}

void DashboardBriefingView::collapse()
{
    if (!m_expandedId)
        return;
    // Copied before the reset, since the id is needed afterwards to find the row that gets the
    // focus back.
    const QString id = *m_expandedId;
    m_expandedId.reset();
    rebuild();
    if (BriefingRailRow *row = railRow(id))
        row->setFocus(Qt::OtherFocusReason);
}

// Null when no module is open, and also when the open id has no row in the present column.
ExpandedModuleView *DashboardBriefingView::expandedView() const
{
    if (!m_expandedId)
        return nullptr;
    return qobject_cast<ExpandedModuleView *>(m_column->child(QStringLiteral("expanded:") + *m_expandedId));
}

BriefingRailRow *DashboardBriefingView::railRow(const QString &widgetId) const
{
    return qobject_cast<BriefingRailRow *>(m_column->child(QStringLiteral("row:") + widgetId));
}

QWidget *DashboardBriefingView::heroCard() const
{
    return m_column->child(QStringLiteral("hero"));
}

QStringList DashboardBriefingView::keys() const
{
    return m_column->keys();
}

// Escape is used up only while a module is open; otherwise it travels on to the parents.
void DashboardBriefingView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_expandedId) {
        collapse();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Collects the entries in display order and syncs them in one go. It is cheap to call for small
// changes, since entries whose key and fingerprint stay the same need no new widget.
void DashboardBriefingView::rebuild()
{
    m_colors = dashrules::assignModuleColors(m_widgets);
    const int heroIndex = dashrules::pickHero(m_widgets);
    QList<KeyedColumn::Entry> entries;
    if (heroIndex >= 0) {
        // Copied, and captured by value below, so the builder does not depend on m_widgets, which
        // the next setWidgets replaces. The dark flag joins the fingerprint because the card has
        // its colours written into style sheets.
        const HomeWidget hero = m_widgets.at(heroIndex);
        entries.append({ QStringLiteral("hero"),
            briefingFingerprint({ widgetFingerprintText(hero), QString::number(AppTheme::isDark()) }),
            [this, hero](QWidget *parent) { return buildHero(hero, parent); } });
        entries.append({ QStringLiteral("gap:hero"), "32", [](QWidget *parent) { return briefingGap(24, parent); } });
    }
    // One pass fills both bands, so within each band the rows keep the order of m_widgets.
    QList<KeyedColumn::Entry> needs;
    QList<KeyedColumn::Entry> watching;
    bool expandedShown = false;
    for (int i = 0; i < m_widgets.size(); ++i) {
        const HomeWidget &widget = m_widgets.at(i);
        const QString moduleId = dashrules::moduleIdOf(widget);
        // Goals have their own band at the end and would otherwise appear twice.
        if (moduleId == QLatin1String("goals"))
            continue;
        std::optional<dashrules::RailEntry> entry = dashrules::railEntryFor(widget);
        if (!entry)
            continue;
        entry->isHero = i == heroIndex;
        const QColor color = dashrules::colorForModule(moduleId, m_colors);
        // An empty optional equals no string, so no row counts as open while m_expandedId is
        // unset.
        const bool expanded = m_expandedId == widget.id;
        QList<KeyedColumn::Entry> &band = dashrules::isQueueModule(moduleId) ? needs : watching;
        const dashrules::RailEntry rail = *entry;
        // The fingerprint lists what BriefingRailRow draws. Anything new that the row shows has to
        // be added here, or the old row will stay on screen when it changes.
        band.append({ QStringLiteral("row:") + widget.id,
            briefingFingerprint({ rail.label, rail.detail.value_or(QString()), QString::number(rail.count),
                QString::number(rail.isHero), color.name(QColor::HexArgb), QString::number(expanded),
                QString::number(widget.icon), QString::number(AppTheme::isDark()) }),
            [this, widget, rail, color, expanded](QWidget *parent) -> QWidget * {
                auto *row = new BriefingRailRow(widget, rail, color, expanded, parent);
                connect(row, &BriefingRailRow::toggled, this, &DashboardBriefingView::toggleExpanded);
                return row;
            } });
        if (expanded) {
            expandedShown = true;
            // Kept across updates: its tab and loaded reports live as long
            // as the row stays open.
            band.append({ QStringLiteral("expanded:") + widget.id, "expanded", [this, widget](QWidget *parent) {
                             return new ExpandedModuleView(widget, m_tileBuilder, m_reports, parent);
                         } });
        }
    }
    const auto addBand = [&](const QString &key, const QString &label, const QList<KeyedColumn::Entry> &rows) {
        // A band without rows gets neither heading nor gap.
        if (rows.isEmpty())
            return;
        entries.append(
            { QStringLiteral("label:") + key, briefingFingerprint({ label, QString::number(AppTheme::isDark()) }),
                [label](QWidget *parent) { return dashparts::quietLabel(label, parent); } });
        entries.append(rows);
        entries.append({ QStringLiteral("gap:") + key, "24", [](QWidget *parent) { return briefingGap(16, parent); } });
    };
    addBand(QStringLiteral("needs"), QStringLiteral("What needs you"), needs);
    addBand(QStringLiteral("watching"), QStringLiteral("What I'm watching"), watching);
    const int goalsIndex = dashrules::goalsWidget(m_widgets);
    if (goalsIndex >= 0) {
        const HomeWidget goals = m_widgets.at(goalsIndex);
        // The date is included because the horizon labels are worked out from the current time:
        // the first rebuild on a new day draws the goals again even if their data is unchanged.
        entries.append({ QStringLiteral("goals"),
            briefingFingerprint({ widgetFingerprintText(goals), QDate::currentDate().toString(Qt::ISODate),
                QString::number(AppTheme::isDark()) }),
            [this, goals](QWidget *parent) { return buildGoals(goals, parent); } });
    }
    m_column->sync(entries);
    // Runs after the sync, when the view is sure to have been created. A kept view learns of the
    // new widget this way, and a new one gets the module colours, which its constructor does not
    // take.
    if (expandedShown) {
        for (const HomeWidget &widget : m_widgets) {
            if (m_expandedId == widget.id) {
                if (ExpandedModuleView *view = expandedView())
                    view->setWidget(widget, m_colors);
                break;
            }
        }
    }
}

// Sections without content are left out together with their headings, so a hero may be no more
// than "Right now" and a title.
QWidget *DashboardBriefingView::buildHero(const HomeWidget &hero, QWidget *parent) const
{
    const dashrules::HeroContent content = dashrules::heroContent(hero);
    const QColor tone = dashrules::toneColor(content.tone);
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("briefingHero"));
    card->setStyleSheet(
        QStringLiteral("QFrame#briefingHero { border-radius: 6px; border: 1px solid %1; border-top: 3px solid %2; "
                       "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:0.6 %4, stop:1 %4); }")
            .arg(dashparts::rgba(AppTheme::bdrLight()), dashparts::rgba(tone),
                dashparts::rgba(AppTheme::withOpacity(tone, 0.05)), dashparts::rgba(AppTheme::bgCard())));
    auto *column = new QVBoxLayout(card);
    dashparts::zoomedLayout(card, column, QMargins(24, 22, 24, 22), 6);
    column->addWidget(dashparts::quietLabel(QStringLiteral("Right now"), card));
    QLabel *title = dashparts::textLabel(content.title, 22, 600, AppTheme::txtPrimary(), card);
    title->setObjectName(QStringLiteral("heroTitle"));
    column->addWidget(title);
    if (!content.seeing.isEmpty()) {
        dashparts::addZoomedSpacing(card, column, 10);
        column->addWidget(dashparts::quietLabel(QStringLiteral("What I am seeing"), card));
        for (const QString &line : content.seeing)
            column->addWidget(dashparts::textLabel(line, 16, 400, AppTheme::txtSecondary(), card));
    }
    if (content.doingNext) {
        dashparts::addZoomedSpacing(card, column, 10);
        column->addWidget(dashparts::quietLabel(QStringLiteral("What I would do next"), card));
        column->addWidget(dashparts::textLabel(*content.doingNext, 16, 400, AppTheme::txtSecondary(), card));
    }
    if (!content.actions.isEmpty()) {
        dashparts::addZoomedSpacing(card, column, 12);
        auto *actions = new QHBoxLayout;
        dashparts::zoomedLayout(card, actions, QMargins(), 12);
        for (qsizetype i = 0; i < content.actions.size(); ++i) {
            const QString route = content.actions.at(i).route;
            // Holds copies of the route and the callback instead of the view. An action with an
            // empty route still gets its button, but pressing it does nothing.
            const auto open = [open = m_onOpenRoute, route] {
                if (!route.isEmpty() && open)
                    open(route);
            };
            // Only the first action is drawn as the main button; the rest are flat text buttons
            // beside it.
            if (i == 0) {
                auto *primary = new PrimaryButton(content.actions.at(i).actionLabel, open, card);
                primary->setHeight(44);
                primary->setBorderRadius(8);
                actions->addWidget(primary);
            } else {
                auto *plain = new QPushButton(content.actions.at(i).actionLabel, card);
                plain->setFlat(true);
                plain->setCursor(Qt::PointingHandCursor);
                // The sizes live in the style sheet text, so the whole sheet is written again for
                // each zoom.
                Theme::followZoom(plain, [plain](qreal zoom) {
                    plain->setStyleSheet(
                        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                       "font-size: %2px; padding: %3px; }")
                            .arg(dashparts::rgba(AppTheme::txtSecondary()))
                            .arg(dashparts::scaled(14, zoom))
                            .arg(dashparts::scaled(8, zoom)));
                });
                QObject::connect(plain, &QPushButton::clicked, plain, open);
                actions->addWidget(plain);
            }
        }
        actions->addStretch(1);
        column->addLayout(actions);
    }
    return card;
}

QWidget *DashboardBriefingView::buildGoals(const HomeWidget &goals, QWidget *parent)
{
    auto *band = new QWidget(parent);
    band->setObjectName(QStringLiteral("goalsBand"));
    auto *column = new QVBoxLayout(band);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(dashparts::quietLabel(QStringLiteral("Where you stand"), band));
    // Read once, so all rows measure their horizon from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const HomeWidgetPreviewItem &item : HomeWidgetPreview::previewItems(goals)) {
        const dashrules::GoalStatus status = dashrules::goalStatus(item.meta);
        // A goal whose status has no valid colour falls back to the faint text colour for dot,
        // border and label.
        const QColor color = status.color.isValid() ? status.color : AppTheme::txtTertiary();
        // The item is captured by value because the row outlives this loop. openGoal is a
        // coroutine, so it is started detached and the click returns at once.
        auto *row = new GoalRowFrame([this, item] { detachTask(openGoal(item), this, "goal row"); }, band);
        row->setObjectName(QStringLiteral("goalRow"));
        row->setStyleSheet(
            QStringLiteral("QFrame#goalRow { background: %1; border: 1.2px solid %2; border-radius: 6px; }")
                .arg(dashparts::rgba(AppTheme::bgCard()), dashparts::rgba(AppTheme::withOpacity(color, 0.45))));
        auto *line = new QHBoxLayout(row);
        dashparts::zoomedLayout(row, line, QMargins(14, 10, 14, 10), 10);
        QLabel *dot = dashparts::textLabel(QStringLiteral("\u25CF"), 10, 400, color, row);
        dot->setWordWrap(false);
        line->addWidget(dot);
        QLabel *title = dashparts::textLabel(item.title, 16, 400, AppTheme::txtPrimary(), row);
        title->setWordWrap(false);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(title, 1);
        if (!status.label.isEmpty()) {
            QLabel *label = dashparts::textLabel(status.label, 14, 600, color, row);
            label->setWordWrap(false);
            line->addWidget(label);
        }
        if (const std::optional<QString> horizon = dashrules::horizonLabel(item.meta, now)) {
            QLabel *label
                = dashparts::textLabel(QStringLiteral("·  ") + *horizon, 14, 300, AppTheme::txtSecondary(), row);
            label->setWordWrap(false);
            line->addWidget(label);
        }
        QLabel *chevron = dashparts::textLabel(QStringLiteral("\u203A"), 18, 400, AppTheme::txtTertiary(), row);
        chevron->setWordWrap(false);
        line->addWidget(chevron);
        column->addWidget(row);
    }
    return band;
}

// Prefers the latest report on the goal's anchor subject and uses the goal's own route when there
// is none. The item is taken by value so that it lives in the coroutine's frame across the wait; a
// reference could dangle by then.
QCoro::Task<void> DashboardBriefingView::openGoal(HomeWidgetPreviewItem item)
{
    QPointer<DashboardBriefingView> self(this);
    const QJsonObject meta = item.meta.value_or(QJsonObject {});
    const QJsonValue anchor = meta.value(QStringLiteral("anchorSubjectId"));
    if (anchor.isString() && !anchor.toString().isEmpty() && m_latest) {
        try {
            auto request = m_latest(anchor.toString());
            const std::optional<QString> reportId = co_await std::move(request);
            // The view may have been destroyed during the wait, so no member may be touched before
            // this test.
            if (!self)
                co_return;
            // A missing report id, or one that gives no location, falls through to the goal's own
            // route.
            const std::optional<QString> location
                = reportId ? pathsegment::location(QStringLiteral("/reports"), *reportId) : std::nullopt;
            if (location) {
                m_onOpenRoute(*location);
                co_return;
            }
        } catch (const std::exception &) {
            // Falls back to the goal's own route below.
        }
        // Repeated because an exception from the wait jumps over the test inside the try block.
        if (!self)
            co_return;
    }
    if (item.route && !item.route->isEmpty())
        m_onOpenRoute(*item.route);
}
