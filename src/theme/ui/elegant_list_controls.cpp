/*
 * Draws and arranges a list page's toolbar: a search field, dropdown-like pills, action widgets
 * and a primary button, plus a tinted box for a page's own filters. The toolbar keeps its options
 * as the current state and builds the pill buttons from them; a tap looks the pill up there again
 * and opens its menu. Each change of options, and each resize that crosses a layout threshold,
 * ends in one relayout step, which takes the controls out of their old layout and lays them out
 * again as one row or as a wrapping run, inside a card when the window is expanded.
 */
#include "theme/ui/elegant_list_controls.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kChevronDown = 0xE06D;
constexpr int kPad = 12;
constexpr int kControlIconPx = 15;
constexpr int kChevronPx = 16;
constexpr int kInnerGap = 8;
constexpr int kPillGap = 8;
constexpr int kGroupGap = 12;
constexpr int kMaxWidth = 1376;
constexpr int kSideMargin = 48;

// Shared by sizeHint and paintEvent, so the label is measured in the font it is drawn in.
QFont dropdownFont()
{
    return TextStyle { 14, 500, 0.2, 1.4, {} }.font();
}

// The centred column of an expanded window: the width less both margins,
// at most the maximum, never wider than the window.
int columnWidth(int width, int maxWidth, int sideMargin)
{
    // With margins of 48 and a maximum of 1376, a width of 1600 leaves 1504 and gives 1376, while
    // 1000 gives 904. A width of 80 leaves no room (-16), so the maximum stands in and the outer
    // min cuts it back to 80.
    const int room = width - 2 * sideMargin;
    return std::min(room > 0 ? std::min(room, maxWidth) : maxWidth, std::max(width, 0));
}

} // namespace

// --- dropdown button ---

ElegantDropdownButton::ElegantDropdownButton(const QString &label, QWidget *parent)
    : PressTracked(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("elegantDropdownButton"));
    setCursor(Qt::PointingHandCursor);
    // The size hint is the exact size: a row neither stretches nor squeezes the button, which is
    // why each change of label, icon or height calls updateGeometry.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void ElegantDropdownButton::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

void ElegantDropdownButton::setIcon(std::optional<char32_t> icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void ElegantDropdownButton::setButtonHeight(int height)
{
    m_height = height;
    updateGeometry();
}

// The function is kept and called inside paintEvent, so it must stay callable as long as the
// button lives and should be cheap.
void ElegantDropdownButton::setBackground(std::function<QColor()> background)
{
    m_background = std::move(background);
    update();
}

QSize ElegantDropdownButton::sizeHint() const
{
    const QFontMetricsF metrics(dropdownFont());
    // The parts are the same as in paintEvent and have to change together. Without an icon they
    // add 48 to the label (12 + 12 + 8 + 16), with one 71. Rounding up keeps a fractional label
    // from being elided: 60.3 gives a width of 109, which leaves 61 for the text.
    qreal width = 2 * kPad + metrics.horizontalAdvance(m_label) + kInnerGap + kChevronPx;
    if (m_icon)
        width += kControlIconPx + kInnerGap;
    return { int(std::ceil(width)), m_height };
}

void ElegantDropdownButton::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // Inset by half the 0.5 pen, so the outline falls wholly inside the widget and is not clipped
    // at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(AppTheme::bdrLight(), 0.5));
    p.setBrush(m_background ? m_background() : AppTheme::bgCard());
    p.drawRoundedRect(box, 6, 6);
    // The tint goes over the fill and under the glyphs and text. Pressed wins when the button is
    // both pressed and hovered.
    if (isPressed() || isHovered()) {
        paintFilledRoundedRect(p, box, AppTheme::subtleOverlay(isPressed() ? 0.08 : 0.04), 6);
    }
    qreal x = kPad;
    const qreal mid = height() / 2.0;
    if (m_icon) {
        Icon::paintGlyph(p, *m_icon, AppTheme::txtSecondary(),
            QRectF(x, mid - kControlIconPx / 2.0, kControlIconPx, kControlIconPx), kControlIconPx);
        x += kControlIconPx + kInnerGap;
    }
    p.setFont(dropdownFont());
    p.setPen(AppTheme::txtPrimary());
    // What is left between the cursor x and the chevron: x is 12 without an icon and 35 with one
    // (12 + 15 + 8). A button laid out narrower than its hint elides the label and keeps the
    // chevron at the right edge.
    const qreal labelWidth = width() - x - kPad - kInnerGap - kChevronPx;
    p.drawText(QRectF(x, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        p.fontMetrics().elidedText(m_label, Qt::ElideRight, int(labelWidth)));
    Icon::paintGlyph(p, kChevronDown, AppTheme::txtSecondary(),
        QRectF(width() - kPad - kChevronPx, mid - kChevronPx / 2.0, kChevronPx, kChevronPx), kChevronPx);
}

void ElegantDropdownButton::pressReleased()
{
    // The callback runs before the signal, so listeners of tapped see its effects. The button must
    // outlive the callback, because the signal is emitted from it afterwards.
    if (m_onTap)
        m_onTap();
    emit tapped();
}

// --- list controls ---

ElegantListControls::ElegantListControls(ElegantListControlsOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("elegantListControls"));
    m_content->setObjectName(QStringLiteral("listControlsContent"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    outer->addWidget(m_content);
    // The page creates the search box, the actions and the primary button, but from here on they
    // are children of the content widget and are destroyed with the toolbar.
    if (m_options.search) {
        m_options.search->setParent(m_content);
        m_options.search->setFillColor(&AppTheme::bgSecondary);
    }
    for (QWidget *action : m_options.actions)
        action->setParent(m_content);
    if (m_options.primaryAction)
        m_options.primaryAction->setParent(m_content);
    // Also does the first layout, so the controls must have been reparented before this call.
    buildPills();
}

// A fixed-width widget and not layout spacing, because the same list of items goes into either the
// row or the wrapping run. It is recorded in m_gaps so that the next relayout can delete it.
QWidget *ElegantListControls::gap(int width)
{
    auto *spacer = new QWidget(m_content);
    spacer->setObjectName(QStringLiteral("listControlsGap"));
    spacer->setFixedSize(width, 0);
    m_gaps.append(spacer);
    return spacer;
}

void ElegantListControls::setFilters(QList<ListControlsPill> filters)
{
    // There is one button per filter, in the same order, so equal counts let the loop below pair
    // them by index. Going from two filters to two relabels; going from two to three rebuilds.
    if (filters.size() == m_options.filters.size()) {
        // Same count: the pills stay, so an open menu keeps its anchor.
        m_options.filters = std::move(filters);
        for (int i = 0; i < m_filterPills.size(); ++i) {
            m_filterPills.at(i)->setLabel(m_options.filters.at(i).label);
            m_filterPills.at(i)->setIcon(m_options.filters.at(i).icon);
        }
        // Forced, since new labels change the pill widths while the wide or narrow state may stay
        // the same.
        relayout(true);
        return;
    }
    m_options.filters = std::move(filters);
    buildPills();
}

void ElegantListControls::setSort(std::optional<ListControlsPill> sort)
{
    // Only a change from one sort pill to another keeps the button. Adding or removing the sort
    // pill goes through buildPills, which replaces the filter buttons as well.
    if (sort && m_sortPill) {
        m_options.sort = std::move(sort);
        m_sortPill->setLabel(m_options.sort->label);
        m_sortPill->setIcon(m_options.sort->icon);
        relayout(true);
        return;
    }
    m_options.sort = std::move(sort);
    buildPills();
}

void ElegantListControls::buildPills()
{
    // Every old button goes before new ones are made, so pointers from filterPills() or sortPill()
    // do not survive this call. m_sortPill is a QPointer and turns null by itself on deletion,
    // which is what relayout tests when there is no sort pill any more.
    qDeleteAll(m_filterPills);
    m_filterPills.clear();
    delete m_sortPill.data();
    // The tap handler keeps an index and not the pill, with -1 for the sort pill. The sort button
    // exists only while m_options.sort is set, so the dereference in the handler has a value to
    // read.
    const auto makePill = [this](const ListControlsPill &pill, int menuWidth, int filterIndex) {
        auto *button = new ElegantDropdownButton(pill.label, m_content);
        button->setIcon(pill.icon);
        button->setButtonHeight(46);
        button->setBackground(&AppTheme::bgSecondary);
        // Read the pill when tapped: setFilters may have relabelled it since.
        button->setOnTap([this, button, menuWidth, filterIndex] {
            const ListControlsPill &now = filterIndex >= 0 ? m_options.filters.at(filterIndex) : *m_options.sort;
            if (now.open)
                m_lastMenu = now.open(button, menuWidth);
        });
        return button;
    };
    for (int i = 0; i < m_options.filters.size(); ++i) {
        ElegantDropdownButton *pill = makePill(m_options.filters.at(i), kFilterMenuWidth, i);
        pill->setObjectName(QStringLiteral("listControlsFilter"));
        m_filterPills.append(pill);
    }
    if (m_options.sort) {
        m_sortPill = makePill(*m_options.sort, kSortMenuWidth, -1);
        m_sortPill->setObjectName(QStringLiteral("listControlsSort"));
    }
    relayout(true);
}

// The width the controls really get. In an expanded window of 1000 the card is 904 wide and its
// padding of 24 on both sides leaves 856. The fallback margins repeat the padding that relayout
// gives the card, so the answer is the same before the card exists.
int ElegantListControls::toolbarWidth(int width) const
{
    if (!ResponsiveUtils::isExpanded(this))
        return width;
    const int card = columnWidth(width, kMaxWidth, kSideMargin);
    const QMargins m = m_card ? m_card->contentLayout()->contentsMargins() : QMargins(24, 20, 24, 20);
    return card - m.left() - m.right();
}

void ElegantListControls::relayout(bool force)
{
    // The card comes and goes with the expanded layout.
    const bool expanded = ResponsiveUtils::isExpanded(this);
    // True only when the window has just crossed the expanded threshold, so the card is made or
    // removed once per crossing and not on each resize.
    if (expanded != (m_card != nullptr)) {
        auto *outer = static_cast<QVBoxLayout *>(layout());
        if (expanded) {
            m_card = new ElegantCard(this);
            m_card->setObjectName(QStringLiteral("listControlsCard"));
            m_card->setPadding({ 24, 20, 24, 20 });
            m_card->setChild(m_content);
            outer->addWidget(m_card, 0, Qt::AlignHCenter);
            m_card->show();
            m_content->show();
        } else {
            // The content has to leave the card first, as deleting the card would delete its
            // children, and with them all the controls.
            m_content->setParent(this);
            outer->addWidget(m_content);
            m_content->show();
            delete m_card;
            m_card = nullptr;
        }
        force = true;
    }
    // Runs before the early return below, because the card must follow every resize even when the
    // arrangement inside it stays the same.
    if (m_card)
        m_card->setFixedWidth(columnWidth(width(), kMaxWidth, kSideMargin));

    // With the card's side padding of 24, the single row starts at a toolbar width of 784 in an
    // expanded window: 784 - 96 - 48 = 640. Without a card it starts at 640.
    const bool wide = toolbarWidth(width()) >= kWideFrom;
    // An ordinary resize that stays on one side of the threshold ends here, so the rebuilding
    // below is not repeated while a window is dragged.
    if (!force && m_laidOut && wide == m_wide)
        return;
    m_wide = wide;
    m_laidOut = true;

    // A widget holds one layout at a time, so the old one must go before the new one is set.
    // Deleting a layout leaves its widgets alive.
    delete m_content->layout();
    // Out of the old wrapping run first: deleting it would take them along.
    for (QWidget *w : m_filterPills)
        w->setParent(m_content);
    if (m_sortPill)
        m_sortPill->setParent(m_content);
    for (QWidget *w : m_options.actions)
        w->setParent(m_content);
    if (m_options.primaryAction)
        m_options.primaryAction->setParent(m_content);
    // The list also holds the host of the last wrapping run. The pointers are guarded, so a gap
    // that already went with its parent is just null here.
    for (const QPointer<QWidget> &g : std::as_const(m_gaps))
        delete g.data();
    m_gaps.clear();

    // Pills and actions in order, with the 8 px gaps between neighbours.
    QList<QWidget *> pills;
    // Gaps go between neighbours and never at the ends: two filters and a sort pill give pill,
    // gap, pill, gap, sort.
    for (int i = 0; i < m_filterPills.size(); ++i) {
        if (i > 0)
            pills.append(gap(kPillGap));
        pills.append(m_filterPills.at(i));
    }
    if (m_sortPill) {
        if (!m_filterPills.isEmpty())
            pills.append(gap(kPillGap));
        pills.append(m_sortPill);
    }
    QList<QWidget *> actions;
    for (int i = 0; i < m_options.actions.size(); ++i) {
        if (i > 0)
            actions.append(gap(kPillGap));
        actions.append(m_options.actions.at(i));
    }
    if (m_options.primaryAction) {
        if (!m_options.actions.isEmpty())
            actions.append(gap(kPillGap));
        actions.append(m_options.primaryAction);
    }

    if (m_wide) {
        // The search box has the stretch and takes the width left over. Without one, the stretch
        // at the end of the row keeps the controls to the left. The 12 px group gaps are added
        // only where there is something on both sides.
        auto *row = kit::rowLayout(m_content, { 0, 0, 0, 0 }, 0);
        if (m_options.search)
            row->addWidget(m_options.search, 1);
        if (!pills.isEmpty() && m_options.search)
            row->addSpacing(kGroupGap);
        for (QWidget *w : pills)
            row->addWidget(w);
        if (!actions.isEmpty() && (m_options.search || !pills.isEmpty()))
            row->addSpacing(kGroupGap);
        for (QWidget *w : actions)
            row->addWidget(w);
        if (!m_options.search)
            row->addStretch(1);
    } else {
        auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 0);
        if (m_options.search)
            column->addWidget(m_options.search);
        if (!pills.isEmpty() || !actions.isEmpty()) {
            auto *runHost = new QWidget(m_content);
            runHost->setObjectName(QStringLiteral("listControlsRun"));
            // Handing the host to m_gaps makes the next relayout delete it, which is why the
            // controls are moved back to the content widget before that loop.
            m_gaps.append(runHost);
            auto *run = new FlowLayout(runHost, kPillGap, kPillGap);
            for (QWidget *w : pills + actions) {
                w->setParent(runHost);
                run->addWidget(w);
            }
            if (m_options.search)
                column->addSpacing(kPillGap);
            column->addWidget(runHost);
        }
        column->addStretch(0);
    }
    // Qt hides a widget when its parent is set, so everything that was moved above has to be shown
    // again.
    for (QWidget *w : pills + actions)
        w->show();
    if (m_options.search)
        m_options.search->show();
    updateGeometry();
}

void ElegantListControls::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Not forced: the controls are laid out again only when the width crosses a threshold.
    relayout();
}

// --- filter bar ---

ElegantFilterBar::ElegantFilterBar(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("elegantFilterBar"));
    auto *layout = kit::columnLayout(this, { 12, 12, 12, 12 });
    // A null child is allowed and leaves an empty box with its 12 px padding.
    if (child)
        layout->addWidget(child);
}

void ElegantFilterBar::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    p.setPen(QPen(AppTheme::bdrHairline(), 0.5));
    p.setBrush(AppTheme::bgSecondary());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}

QString platformPillLabel(const QStringList &pickedLabels)
{
    if (pickedLabels.isEmpty())
        return QStringLiteral("All platforms");
    if (pickedLabels.size() == 1)
        return pickedLabels.first();
    return QString::number(pickedLabels.size()) + QStringLiteral(" platforms");
}
