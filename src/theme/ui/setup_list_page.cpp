/*
 * Builds a list page whose body is swapped whole on each change of state. The constructor sets up
 * the lasting parts, the content column, the toolbar's slot and the scaffold, and then calls
 * rebuild(); setState() stores the new state and calls it again. rebuild() picks one body from
 * m_state, records the choice in m_body and puts the column back together around it. The toolbar's
 * slot outlives these swaps, so the controls keep their own state, while the body and its
 * pull-to-refresh are made anew.
 */
#include "theme/ui/setup_list_page.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/centered_layouts.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr char32_t kAlert = 0xE193;
const QColor kOrange = QColor::fromRgba(0xFFD97548);
const QMargins kListPadding(16, 16, 16, 32);

// A rounded placeholder bar. A width above 0 is both its preferred and its greatest width; 0 means
// no limit, so the bar fills the row it is given.
class Bar : public QWidget
{
public:
    Bar(int width, int height, qreal opacity, QWidget *parent)
        : QWidget(parent)
        , m_width(width)
        , m_opacity(opacity)
    {
        // A fixed bar gives way in a card narrower than itself.
        if (width > 0)
            setMaximumWidth(width);
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { m_width > 0 ? m_width : 100, height() }; }
    QSize minimumSizeHint() const override { return { 0, height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        QColor color = AppTheme::bdrNeutral();
        color.setAlphaF(float(m_opacity));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }

private:
    int m_width;
    qreal m_opacity;
};

// The card is returned without a parent; the caller has to give it one.
QWidget *errorCard(const QString &text)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("setupListError"));
    card->setPadding({ 16, 16, 16, 16 });
    card->setElevation(ElegantElevation::Standard);
    card->setAccent(kOrange);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new GlyphView(
                       kAlert, 18, [] { return kOrange; }, 18, card),
        0, Qt::AlignTop);
    auto *label = new ElegantLabel(
        text, TextStyle { 16, 400, 0.2, 1.55, {} }, [] { return AppTheme::txtPrimary(); }, card);
    row->addWidget(label, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

SetupSkeletonCard::SetupSkeletonCard(bool first, QWidget *parent)
    : QWidget(parent)
    , m_titleWidth(first ? 200 : 150)
{
    setObjectName(QStringLiteral("setupSkeletonCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 12 });
    auto *card = new ElegantCard(this);
    card->setPadding({ 16, 16, 16, 16 });
    card->setElevation(ElegantElevation::Standard);
    // Aligned left, the bar takes its hinted width instead of the whole row. The bar below has
    // width 0 and no alignment, so it spans the card.
    card->contentLayout()->addWidget(new Bar(m_titleWidth, 16, 0.25, card), 0, Qt::AlignLeft);
    card->contentLayout()->addSpacing(12);
    card->contentLayout()->addWidget(new Bar(0, 12, 0.15, card));
    outer->addWidget(card);
}

SetupListPage::SetupListPage(SetupListPageOptions options, SetupListPageState state, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_state(std::move(state))
{
    setObjectName(QStringLiteral("setupListPage"));
    m_content = new QWidget;
    m_column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 0);
    if (m_options.controls) {
        m_controlsSlot = new QWidget(m_content);
        auto *slot = new QVBoxLayout(m_controlsSlot);
        // Adding the controls to this layout makes the slot their parent, which is how the page
        // comes to own them.
        slot->addWidget(m_options.controls);
    }
    AppScaffoldOptions scaffold;
    scaffold.title = m_options.title;
    scaffold.child = m_content;
    scaffold.introCard = new PageIntroCard(m_options.introId, m_options.introTitle, m_options.introDescription,
        m_options.introEyebrow, m_options.introExample);
    scaffold.showBack = true;
    // The body scrolls by itself, so the scaffold must not scroll the toolbar along with it.
    scaffold.scrollable = false;
    scaffold.fullBleed = true;
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    m_scaffold = new AppScaffold(std::move(scaffold), this);
    layout->addWidget(m_scaffold);
    rebuild();
}

void SetupListPage::setState(SetupListPageState state)
{
    m_state = std::move(state);
    rebuild();
}

bool SetupListPage::showsControls() const
{
    // Asked relative to m_content, so the answer holds even before the page itself is on screen.
    return m_controlsSlot && m_controlsSlot->isVisibleTo(m_content);
}

QMargins SetupListPage::controlsPadding() const
{
    return ResponsiveUtils::isExpanded(this) ? QMargins(0, 20, 0, 12) : QMargins(16, 16, 16, 8);
}

void SetupListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Margins are touched only when the layout crosses between expanded and not; rebuild() sets
    // them for itself.
    if (m_controlsSlot && ResponsiveUtils::isExpanded(this) != m_expanded) {
        m_expanded = ResponsiveUtils::isExpanded(this);
        m_controlsSlot->layout()->setContentsMargins(controlsPadding());
    }
}

void SetupListPage::rebuild()
{
    if (m_bodyWidget) {
        m_column->removeWidget(m_bodyWidget);
        // Deleted later, because setState() can be called from a handler still running inside the
        // old body.
        m_bodyWidget->deleteLater();
        m_bodyWidget = nullptr;
    }
    // Taken out so that it can be added again ahead of the new body; the widget itself stays a
    // child of m_content.
    if (m_controlsSlot)
        m_column->removeWidget(m_controlsSlot);

    // Loading before error before the list; the toolbar only with the list.
    if (m_state.isLoading) {
        m_body = Body::Skeleton;
        m_bodyWidget = new CenteredListView(
            m_options.skeletonCount,
            [](QWidget *parent, int index) { return new SetupSkeletonCard(index == 0, parent); }, kListPadding);
    } else if (m_state.errorText) {
        m_body = Body::Error;
        // Copied into the builder, so the card's text does not depend on m_state, which the next
        // setState() overwrites.
        const QString text = *m_state.errorText;
        m_bodyWidget = new CenteredListView(
            1,
            [text](QWidget *parent, int) {
                QWidget *card = errorCard(text);
                card->setParent(parent);
                return card;
            },
            { 16, 16, 16, 16 }, 1280, 96);
        static_cast<CenteredListView *>(m_bodyWidget)->setFollowsComposer(false);
    } else {
        m_body = Body::List;
        m_bodyWidget = new CenteredListView(m_state.itemCount, m_options.itemBuilder, kListPadding);
    }
    m_bodyWidget->setObjectName(QStringLiteral("setupListBody"));
    // The refresher is a child of the body and goes away with it, so each new body, the skeleton
    // and error ones included, needs its own.
    if (m_options.onRefresh)
        new PullToRefresh(m_bodyWidget, m_options.onRefresh, m_bodyWidget);

    // While loading, the toolbar stays hidden even if showControls is true, since m_body is then
    // Skeleton.
    const bool controls = m_controlsSlot && m_state.showControls && m_body == Body::List;
    if (m_controlsSlot) {
        m_controlsSlot->layout()->setContentsMargins(controlsPadding());
        // Leaving the column does not hide a widget: without this call the slot would stay drawn
        // over the content.
        m_controlsSlot->setVisible(controls);
        if (controls)
            m_column->addWidget(m_controlsSlot);
    }
    // Added after the slot to stand below it; the stretch gives the body all the height the
    // toolbar leaves.
    m_column->addWidget(m_bodyWidget, 1);
}
