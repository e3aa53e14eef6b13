/*
 * Shows a dashboard module over a chosen time window: the live tile for today, or a report card
 * for a past one. Choosing a tab sets m_active, restyles the tabs, rebuilds the body and asks
 * ensureLoaded for the report. The outcome of each request is kept in m_loads by window, and
 * rebuildBody always draws from that store. Cards are never updated in place: a new state means a
 * new card, and a failed one asks for another try with retryRequested.
 */
#include "pages/dashboard/expanded_module_view.h"

#include "pages/dashboard/dashboard_view_parts.h"
#include "services/http/http_types.h"
#include "theme/app_theme.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using dashrules::BriefingTimeWindow;

namespace {

// The order must match the enum's values, because the tabs are appended in this order and looked
// up by int(window).
constexpr std::array<BriefingTimeWindow, 4> kWindows { BriefingTimeWindow::today, BriefingTimeWindow::yesterday,
    BriefingTimeWindow::lastWeek, BriefingTimeWindow::lastMonth };

} // namespace

// Picks one of four faces from the load: skeleton, error, empty or ready. A load that is absent
// counts as still loading, which is what the card gets when a window is chosen for the first time.
PeriodReportCard::PeriodReportCard(const Inputs &inputs, QWidget *parent)
    : QFrame(parent)
    , m_inputs(inputs)
{
    setObjectName(QStringLiteral("periodReportCard"));
    // The selector names this frame because QLabel is itself a QFrame; a bare QFrame rule would
    // draw the border around the labels too.
    setStyleSheet(
        QStringLiteral("QFrame#periodReportCard { background: %1; border: 1px solid %2; border-radius: 6px; }")
            .arg(
                dashparts::rgba(AppTheme::bgCard()), dashparts::rgba(AppTheme::withOpacity(inputs.moduleColor, 0.18))));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    const std::optional<ReportLoad> &load = inputs.load;
    if (!load || load->status == ReportLoadStatus::loading) {
        buildSkeleton(layout);
    } else if (load->status == ReportLoadStatus::error) {
        setCursor(Qt::PointingHandCursor);
        // Lets the keyboard reach the card, so that keyPressEvent can offer the same retry as a
        // click.
        setFocusPolicy(Qt::StrongFocus);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(dashparts::textLabel(QStringLiteral("\u26A0"), 16, 400, AppTheme::txtSecondary(), this));
        row->addWidget(dashparts::textLabel(QStringLiteral("Couldn't load this report. Tap to retry."), 16, 400,
                           AppTheme::txtSecondary(), this),
            1);
        layout->addLayout(row);
    } else if (!load->report || load->report->status != PeriodReportStatus::ready) {
        // Loaded, but with nothing to show: either no report came or its status is not ready.
        layout->addWidget(dashparts::textLabel(
            dashrules::windowLabel(inputs.window) + QStringLiteral(" report"), 18, 600, AppTheme::txtPrimary(), this));
        layout->addSpacing(8);
        layout->addWidget(
            dashparts::textLabel(dashrules::windowEmptyText(inputs.window), 16, 400, AppTheme::txtSecondary(), this));
    } else {
        buildReady(layout, *load->report);
    }
}

bool PeriodReportCard::isRetryable() const
{
    return m_inputs.load && m_inputs.load->status == ReportLoadStatus::error;
}

void PeriodReportCard::buildSkeleton(QVBoxLayout *layout)
{
    const auto bar = [&](std::optional<qreal> width, qreal height, int gapAbove) {
        if (gapAbove > 0)
            layout->addSpacing(gapAbove);
        auto *shimmer = new ShimmerLoader(width, height, 4, ShimmerShape::Rectangle, std::nullopt, this);
        // Bars of a fixed width are aligned left to keep it; the others get no alignment, so the
        // layout stretches them across the card.
        layout->addWidget(shimmer, 0, width && *width != ShimmerLoader::fill ? Qt::AlignLeft : Qt::Alignment());
    };
    bar(160, 16, 0);
    bar(ShimmerLoader::fill, 14, 12);
    bar(ShimmerLoader::fill, 14, 8);
    bar(220, 14, 8);
}

// The title of a global report is fixed, even if the report brings its own. Otherwise the report's
// title is used, and when that is missing or empty, the window's label followed by "report".
void PeriodReportCard::buildReady(QVBoxLayout *layout, const PeriodActivityReport &report)
{
    const bool global = report.scope == PeriodReportScope::global;
    QString title;
    if (global)
        title = QStringLiteral("Your overall activity");
    else if (report.title && !report.title->isEmpty())
        title = *report.title;
    else
        title = dashrules::windowLabel(m_inputs.window) + QStringLiteral(" report");
    layout->addWidget(dashparts::textLabel(title, 18, 600, AppTheme::txtPrimary(), this));

    // Tells the reader whose activity this is. With the view title "Goals", a global report reads
    // "not just Goals" and a module report "For Goals". A subject report takes the name from the
    // report, then the one read from the widget; with neither there is no line.
    std::optional<QString> scopeLine;
    if (global) {
        scopeLine
            = QStringLiteral("This is your overall activity, not just ") + m_inputs.viewTitle + QStringLiteral(".");
    } else {
        std::optional<QString> context;
        if (report.scope == PeriodReportScope::module)
            context = m_inputs.viewTitle;
        else if (report.subjectName && !report.subjectName->isEmpty())
            context = report.subjectName;
        else
            context = m_inputs.subjectName;
        if (context)
            scopeLine = QStringLiteral("For ") + *context;
    }
    if (scopeLine) {
        layout->addSpacing(4);
        layout->addWidget(dashparts::textLabel(*scopeLine, 14, 300, AppTheme::txtTertiary(), this));
    }
    if (report.content && !report.content->isEmpty()) {
        layout->addSpacing(8);
        if (report.isBulletedContent()) {
            const QStringList lines = report.bulletLines();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Space goes between rows only, so three bullets get two gaps.
                if (i > 0)
                    layout->addSpacing(4);
                QLabel *row = dashparts::textLabel(
                    QStringLiteral("\u2022  ") + lines.at(i), 16, 400, AppTheme::txtSecondary(), this);
                row->setProperty("bulletRow", true);
                layout->addWidget(row);
            }
        } else {
            layout->addWidget(dashparts::textLabel(*report.content, 16, 400, AppTheme::txtSecondary(), this));
        }
    }
    if (report.generatedAt) {
        layout->addSpacing(12);
        // The age is measured against the time the card was built and does not advance while the
        // card stays up.
        layout->addWidget(dashparts::textLabel(
            QStringLiteral("Compiled ") + dashrules::relativeTime(*report.generatedAt, m_inputs.now), 12, 300,
            AppTheme::txtTertiary(), this));
    }
}

void PeriodReportCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The release must fall inside the card, so sliding off before letting go cancels the retry.
    // The signal comes last because its handler may replace this card.
    if (isRetryable() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit retryRequested();
}

void PeriodReportCard::keyPressEvent(QKeyEvent *event)
{
    if (isRetryable()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit retryRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The subject and module ids that load sends are read from the widget once, here.
ExpandedModuleView::ExpandedModuleView(
    const HomeWidget &widget, DashboardTileBuilder tileBuilder, ActivityReportFetch fetch, QWidget *parent)
    : QWidget(parent)
    , m_widget(widget)
    , m_tileBuilder(std::move(tileBuilder))
    , m_fetch(std::move(fetch))
    , m_subjectId(dashrules::readSubjectId(widget))
    , m_subjectName(dashrules::readSubjectName(widget))
    , m_moduleId(dashrules::readModuleId(widget))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 0, 8);
    column->setSpacing(12);
    auto *strip = new QHBoxLayout;
    strip->setSpacing(4);
    for (BriefingTimeWindow window : kWindows) {
        auto *chip = new QPushButton(dashrules::windowLabel(window), this);
        chip->setObjectName(QStringLiteral("tab-") + dashrules::windowLabel(window));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, window] { choose(window); });
        strip->addWidget(chip);
        m_tabs.append(chip);
    }
    strip->addStretch(1);
    column->addLayout(strip);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    restyleTabs();
    rebuildBody();
}

QColor ExpandedModuleView::moduleColor() const
{
    return dashrules::colorForModule(dashrules::moduleIdOf(m_widget), m_colors);
}

// Gives null rather than failing when the window has no tab.
QPushButton *ExpandedModuleView::tab(BriefingTimeWindow window) const
{
    return m_tabs.value(int(window));
}

void ExpandedModuleView::setWidget(const HomeWidget &widget, const QHash<QString, QColor> &colors)
{
    // Compared before the members are overwritten. When nothing differs, the body stays as it is,
    // and today's tile is not built anew on every refresh.
    const bool changed = !(widget == m_widget) || colors != m_colors;
    m_widget = widget;
    m_colors = colors;
    if (!changed)
        return;
    restyleTabs();
    rebuildBody();
}

// m_active goes first because the steps after it read it. The rebuild shows a stored report at
// once, or the skeleton if there is none; ensureLoaded then starts a request if one is needed.
void ExpandedModuleView::choose(BriefingTimeWindow window)
{
    m_active = window;
    restyleTabs();
    rebuildBody();
    ensureLoaded(window);
}

void ExpandedModuleView::restyleTabs()
{
    const QColor color = moduleColor();
    for (BriefingTimeWindow window : kWindows) {
        QPushButton *chip = m_tabs.at(int(window));
        const bool chosen = window == m_active;
        // A click toggles a checkable button by itself, so a second click on the active tab would
        // uncheck it; setting the state here puts it back.
        chip->setChecked(chosen);
        chip->setStyleSheet(chosen
                ? QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: "
                                 "13px; padding: 5px 12px; font-size: 13px; font-weight: 600; }")
                      .arg(dashparts::rgba(color), dashparts::rgba(AppTheme::withOpacity(color, 0.10)))
                : QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                 "border-radius: 13px; padding: 5px 12px; font-size: 13px; font-weight: 500; }")
                      .arg(dashparts::rgba(AppTheme::txtTertiary())));
    }
}

void ExpandedModuleView::rebuildBody()
{
    // takeAt hands over the layout item but not the widget inside it, so the two are disposed of
    // separately.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *child = item->widget()) {
            // Hidden at once, since the widget lives on until the event loop runs. The deletion is
            // deferred because a retry arrives here from within the old card's own signal.
            child->hide();
            child->deleteLater();
        }
        delete item;
    }
    // Both would otherwise point at widgets about to be deleted, and at most one is set again
    // below.
    m_today = nullptr;
    m_card = nullptr;
    if (m_active == BriefingTimeWindow::today) {
        if (m_tileBuilder) {
            m_today = m_tileBuilder(m_widget, this);
            // The builder may return null; the body then stays empty.
            if (m_today) {
                m_body->addWidget(m_today);
                m_today->show();
            }
        }
        return;
    }
    PeriodReportCard::Inputs inputs;
    inputs.window = m_active;
    inputs.moduleColor = moduleColor();
    // Without an entry the load stays unset, and the card draws its skeleton.
    if (m_loads.contains(int(m_active)))
        inputs.load = m_loads.value(int(m_active));
    inputs.viewTitle = dashrules::moduleLabel(dashrules::moduleIdOf(m_widget), m_widget.title);
    inputs.subjectName = m_subjectName;
    inputs.now = QDateTime::currentDateTimeUtc();
    m_card = new PeriodReportCard(inputs, this);
    // The retry is bound to the window this card was built for, not to whichever is active when
    // the signal arrives.
    const BriefingTimeWindow window = m_active;
    connect(m_card, &PeriodReportCard::retryRequested, this, [this, window] { ensureLoaded(window); });
    m_body->addWidget(m_card);
    m_card->show();
}

void ExpandedModuleView::ensureLoaded(BriefingTimeWindow window)
{
    if (window == BriefingTimeWindow::today || !m_fetch)
        return;
    const auto it = m_loads.constFind(int(window));
    // A request starts only for a window with no entry or a failed one. Pressing "yesterday" twice
    // while it loads sends one request, and a loaded report is reused for as long as the view
    // lives.
    if (it != m_loads.constEnd() && it->status != ReportLoadStatus::error)
        return;
    // Recorded before the task starts, so a further call finds the window already loading. On a
    // retry, the rebuild below swaps the error card for the skeleton.
    m_loads.insert(int(window), ReportLoad { ReportLoadStatus::loading, std::nullopt });
    if (window == m_active)
        rebuildBody();
    detachTask(load(window), this, "expanded module report");
}

QCoro::Task<void> ExpandedModuleView::load(BriefingTimeWindow window)
{
    // The view may be destroyed while the request runs. What the handlers below need is held in
    // locals, so that no member is touched before self has been checked.
    QPointer<ExpandedModuleView> self(this);
    const bool forSubject = m_subjectId.has_value();
    // A request names either the subject or the module: when there is a subject id, the module is
    // sent empty.
    const QString module = forSubject ? QString() : m_moduleId;
    const QString subject = m_subjectId.value_or(QString());
    ReportLoad result;
    try {
        auto request = m_fetch(dashrules::windowWire(window), module, subject);
        PeriodActivityReport report = co_await std::move(request);
        result = ReportLoad { ReportLoadStatus::loaded, std::move(report) };
    } catch (const HttpError &error) {
        // A subject without a report for the window yet answers 404.
        if (forSubject && error.statusCode() == 404)
            result = ReportLoad { ReportLoadStatus::loaded, PeriodActivityReport::emptyForWindow() };
        else
            result = ReportLoad { ReportLoadStatus::error, std::nullopt };
    } catch (const std::exception &) {
        // Failures other than HTTP errors also become an error entry, so the card can offer a
        // retry instead of showing the skeleton forever.
        result = ReportLoad { ReportLoadStatus::error, std::nullopt };
    }
    if (!self)
        co_return;
    // Stored under the window that was asked for, even if another tab is open by now. If
    // "yesterday" arrives while "last week" is shown, the body is left alone and the report is
    // ready when the user goes back.
    m_loads.insert(int(window), result);
    if (window == m_active)
        rebuildBody();
}
