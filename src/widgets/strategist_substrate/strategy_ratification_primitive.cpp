/*
 * Draws a proposed plan as a card: headline, summary, collapsible sections and two answer buttons.
 * The stored display is the source of everything shown; a new one rebuilds the whole content,
 * while taps and resizes only adjust the widgets already there. The list of sections is computed
 * by one static function, used for building and for reporting titles, and a section is known by
 * its position in that list. The state beside the display is the open position, whether the
 * primary button was pressed, and whether the buttons are stacked.
 */
#include "widgets/strategist_substrate/strategy_ratification_primitive.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

QColor brandDeep()
{
    return QColor::fromRgba(AppTheme::accentDeepRgb);
}

ElegantLabel *text(const QString &value, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(value, style, std::move(color), parent);
}

// A section's header: an orange mark, the title in capitals and the count.
class SectionHeader : public KitButtonBase
{
public:
    SectionHeader(const QString &title, std::optional<qsizetype> count, QWidget *parent)
        : KitButtonBase(parent)
    {
        setObjectName(QStringLiteral("sectionHeader"));
        auto *row = kit::rowLayout(this, { 0, 8, 0, 8 }, 8);
        auto *mark = new QWidget(this);
        mark->setFixedSize(8, 8);
        mark->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(brandDeep().name()));
        row->addWidget(mark, 0, Qt::AlignVCenter);
        auto *label = text(
            title.toUpper(), TextStyle { 12, 700, 1.0, 1.3, {} }, [] { return brandDeep(); }, this);
        // The label lies over the header, so it lets the mouse through; otherwise it would take
        // the press meant to toggle the section.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
        // No count means no number at all, not a zero.
        if (count) {
            auto *number = text(
                QString::number(*count), TextStyle { 12, 500, 0, 1.3, {} }, [] { return AppTheme::txtTertiary(); },
                this);
            number->setObjectName(QStringLiteral("sectionCount"));
            number->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(number);
        }
    }

protected:
    // Deliberately empty: it replaces the painting of the base class, so only the child widgets
    // show.
    void paintEvent(QPaintEvent *) override { }
};

// A watched keyword: a rounded neutral pill.
class KeywordPill : public QWidget
{
public:
    KeywordPill(const QString &label, QWidget *parent)
        : QWidget(parent)
    {
        auto *row = kit::rowLayout(this, { 10, 4, 12, 4 }, 6);
        row->addWidget(text(
            QStringLiteral("#"), TextStyle { 12, 600, 0, 1.2, {} }, [] { return AppTheme::txtSecondary(); }, this));
        auto *name = text(
            label, TextStyle { 13, 600, 0.1, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, this);
        // A keyword stays on one line; the flow layout around the pills does the wrapping.
        name->setWordWrap(false);
        row->addWidget(name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Half the height as radius makes the ends full semicircles whatever the height.
        const qreal r = height() / 2.0;
        paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::withOpacity(AppTheme::txtTertiary(), 0.08),
            AppTheme::withOpacity(AppTheme::txtTertiary(), 0.35), r);
    }
};

// One block per group: its label, then its accounts as pills. Only the label of an account is
// shown, not its kind. The left margin of 16 sets the body in from its header, as in the other
// bodies.
QWidget *trackBody(const StrategyRatificationDisplay &display, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = kit::columnLayout(body, { 16, 0, 0, 8 }, 8);
    for (const RatificationAccountGroup &group : display.accountGroups) {
        column->addWidget(text(
            group.label, TextStyle { 11, 700, 1.0, 1.3, {} }, [] { return AppTheme::txtSecondary(); }, body));
        auto *pills = new QWidget(body);
        auto *flow = new FlowLayout(pills, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const RatificationAccount &account : group.accounts)
            flow->addWidget(new KeywordPill(account.label, pills));
        column->addWidget(pills);
    }
    return body;
}

QWidget *prose(const QString &value, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = kit::columnLayout(body, { 16, 0, 0, 8 });
    column->addWidget(text(
        value, TextStyle { 14, 400, 0.1, 1.6, {} }, [] { return AppTheme::txtSecondary(); }, body));
    return body;
}

QWidget *actionsBody(const StrategyRatificationDisplay &display, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *column = kit::columnLayout(body, { 16, 0, 0, 8 }, 6);
    for (const RatificationAction &action : display.actions)
        column->addWidget(new ElegantBulletRow(action.text, body));
    return body;
}

} // namespace

StrategyRatificationPrimitive::StrategyRatificationPrimitive(StrategyRatificationDisplay display, QWidget *parent)
    : QWidget(parent)
    , m_display(std::move(display))
{
    setObjectName(QStringLiteral("strategyRatificationPrimitive"));
    // The outer layout is installed once, here, and has to exist before the first rebuild, which
    // adds the content widget to it.
    kit::columnLayout(this, { 16, 16, 16, 16 });
    rebuild();
}

// The pressed flag is cleared before the rebuild because refreshButtons reads it there to decide
// whether the primary button gets a handler. The open section is kept by position, not by title,
// so an update with the same sections leaves the user's choice open.
void StrategyRatificationPrimitive::setDisplay(StrategyRatificationDisplay display)
{
    m_display = std::move(display);
    m_primaryPressed = false;
    rebuild();
}

// Yields two to four sections in a fixed order: cadence and rationale are always there, tracking
// needs an account group and actions need an action. A plan with two groups of 3 and 2 keywords
// and no actions gives tracking with count 5, cadence and rationale.
QList<StrategyRatificationPrimitive::Section> StrategyRatificationPrimitive::sectionsFor(
    const StrategyRatificationDisplay &display)
{
    QList<Section> sections;
    if (!display.accountGroups.isEmpty()) {
        qsizetype accounts = 0;
        for (const RatificationAccountGroup &group : display.accountGroups)
            accounts += group.accounts.size();
        // Groups without accounts still get their section, but its header carries no number.
        sections << Section { QStringLiteral("What I will track for you"),
            accounts >= 1 ? std::optional<qsizetype>(accounts) : std::nullopt };
    }
    sections << Section { QStringLiteral("How often I will check"), std::nullopt };
    if (!display.actions.isEmpty())
        sections << Section { QStringLiteral("What I will do"), display.actions.size() };
    sections << Section { QStringLiteral("Why I think this will work"), std::nullopt };
    return sections;
}

QStringList StrategyRatificationPrimitive::sectionTitles() const
{
    QStringList titles;
    for (const Section &section : sectionsFor(m_display))
        titles << section.title;
    return titles;
}

void StrategyRatificationPrimitive::toggleSection(int index)
{
    // -1 stands for no open section, so a tap on the open header closes it and a tap on another
    // one moves the opening there. The index is not checked: one that fits no section closes them
    // all.
    m_open = m_open == index ? -1 : index;
    refreshSections();
}

bool StrategyRatificationPrimitive::isSectionOpen(int index) const
{
    // Asks isHidden and not isVisible, since a child is not visible until its window is shown, and
    // the answer has to hold before that too.
    return index >= 0 && index < m_bodies.size() && !m_bodies[index]->isHidden();
}

// Replaces the content widget and everything in it. The two lists point into the old content, so
// they are emptied along with it, and the button pointers are set anew below; pointers fetched
// earlier through the accessors belong to the old content.
void StrategyRatificationPrimitive::rebuild()
{
    RetiredWidgets::retire(m_content);
    m_bodies.clear();
    m_headers.clear();
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 6);
    auto *headline = text(
        m_display.headline, TextStyle { 22, 700, 0, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, m_content);
    headline->setObjectName(QStringLiteral("ratificationHeadline"));
    column->addWidget(headline);
    column->addWidget(text(
        m_display.summary, TextStyle { 14, 400, 0.1, 1.5, {} }, [] { return AppTheme::txtSecondary(); }, m_content));
    column->addSpacing(6);

    const QList<Section> sections = sectionsFor(m_display);
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Copied into the handler by value, as the loop variable is gone when a header is pressed.
        const int index = int(i);
        auto *header = new SectionHeader(sections[i].title, sections[i].count, m_content);
        header->setOnPressed([this, index] { toggleSection(index); });
        QWidget *body = nullptr;
        // The body is chosen by the exact title, so these texts have to match those in
        // sectionsFor. A title that matches none of them gets the rationale as its body.
        const QString &title = sections[i].title;
        if (title == QLatin1String("What I will track for you"))
            body = trackBody(m_display, m_content);
        else if (title == QLatin1String("How often I will check"))
            body = prose(m_display.cadenceText, m_content);
        else if (title == QLatin1String("What I will do"))
            body = actionsBody(m_display, m_content);
        else
            body = prose(m_display.rationale, m_content);
        m_headers << header;
        m_bodies << body;
        column->addWidget(header);
        column->addWidget(body);
        column->addWidget(new ElegantDivider({}, m_content));
    }

    // Both buttons start without a handler; refreshButtons supplies them at the end.
    m_primary = new PrimaryButton(m_display.primaryLabel, {}, m_content);
    m_primary->setObjectName(QStringLiteral("lockItIn"));
    m_secondary = new TextActionButton(m_display.secondaryLabel, {}, m_content);
    m_secondary->setObjectName(QStringLiteral("tweakSomething"));
    // The direction given here is provisional, layoutButtons sets the real one and fills the row.
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight);
    column->addSpacing(8);
    column->addLayout(m_buttonRow);
    // These three come last because they work on the bodies, the buttons and the row created
    // above.
    refreshSections();
    refreshButtons();
    layoutButtons();
}

void StrategyRatificationPrimitive::refreshSections()
{
    // The position is compared with m_open, so at most one body shows, and none when it is -1.
    for (qsizetype i = 0; i < m_bodies.size(); ++i)
        m_bodies[i]->setVisible(i == m_open);
}

// A button is made inert by giving it an empty handler. Busy silences both; a press on the primary
// button silences only that one, so the secondary answer stays available until the caller reports
// busy. A missing callback leaves its button inert as well.
void StrategyRatificationPrimitive::refreshButtons()
{
    const bool quiet = m_display.busy;
    m_primary->setOnPressed(
        quiet || m_primaryPressed || !m_display.onPrimary ? std::function<void()>() : std::function<void()>([this] {
            // Quiet until a new display comes.
            m_primaryPressed = true;
            // Runs before the callback, so that a press arriving while onPrimary is still at work
            // finds the empty handler.
            refreshButtons();
            m_display.onPrimary();
        }));
    m_secondary->setOnPressed(quiet || !m_display.onSecondary ? std::function<void()>() : m_display.onSecondary);
}

void StrategyRatificationPrimitive::layoutButtons()
{
    // No row exists before the first rebuild, and a resize could ask for one.
    if (!m_buttonRow)
        return;
    const bool stacked = !ResponsiveUtils::isExpanded(this);
    // Deleting a layout item does not delete its widget, so the buttons survive and can be added
    // again in the new order; old stretches and alignments go with the items.
    while (QLayoutItem *item = m_buttonRow->takeAt(0))
        delete item;
    m_stacked = stacked;
    if (stacked) {
        // Stacked, the primary button comes first and takes the full width. In a row it comes
        // last, and the leading stretch pushes both buttons to the right.
        m_buttonRow->setDirection(QBoxLayout::TopToBottom);
        m_primary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_buttonRow->addWidget(m_primary);
        m_buttonRow->addWidget(m_secondary, 0, Qt::AlignHCenter);
    } else {
        m_buttonRow->setDirection(QBoxLayout::LeftToRight);
        m_primary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_buttonRow->addStretch(1);
        m_buttonRow->addWidget(m_secondary);
        m_buttonRow->addWidget(m_primary);
    }
}

void StrategyRatificationPrimitive::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Stacked has to be the opposite of expanded, so equal values mean the arrangement is out of
    // date. Stacked in a width that now counts as expanded gives true == true and lays out again;
    // other resizes leave the row alone.
    if (m_stacked == ResponsiveUtils::isExpanded(this))
        layoutButtons();
}

void StrategyRatificationPrimitive::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrNeutral(), 14);
}
