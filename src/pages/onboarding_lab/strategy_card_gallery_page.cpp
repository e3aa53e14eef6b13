/*
 * Builds a page that shows one hand-written strategy draft at a time, with a row of chips to pick
 * which. The drafts come from one lazily built list, and the chosen index into it is the page's
 * main state: a chip calls choose(), which checks the index, stores it and calls rebuild(). That
 * method replaces the chips and the card and rewrites the notes label below them. The constructor
 * has to create the chip row, the card slot and the label before its own call to rebuild(), which
 * uses all three. A change of the application palette takes the same path, so colours are read
 * afresh.
 */
#include "pages/onboarding_lab/strategy_card_gallery_page.h"

#include "pages/onboarding_lab/lab_scroll_body.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/retired_widgets.h"
#include "widgets/chat/cards/strategy_draft_ratification_card.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <chrono>

namespace {

// Caps both the card and the notes below it, so the two centred blocks share one maximum width.
constexpr int kCardWidth = 720;

ProposedActionManifest action(const QString &prose, int relevance)
{
    return { prose, relevance };
}

// The cadence's name and its length in minutes are passed separately and nothing checks one
// against the other, so a caller has to keep them in step: "daily" goes with 1440 (24 x 60),
// "hourly" with 60.
ProposedDecisionManifest decision(
    QList<ProposedActionManifest> actions, QStringList boundTo, const QString &cadence, qint64 minutes)
{
    ProposedDecisionManifest out;
    out.actions = std::move(actions);
    out.boundTo = std::move(boundTo);
    out.cadence = { cadence, minutes };
    return out;
}

// The drafts are plain data written by hand. Ids, handles and bound keywords are matched by text
// alone, so a typing slip in them compiles without complaint.
QList<StrategyCardFixture> buildFixtures()
{
    StrategyDraftPayloadV1 cohort;
    cohort.goalSummary = QStringLiteral("10K followers on LinkedIn by end of 2026");
    cohort.narrative = QStringLiteral(
        "I grow @priya-raman on LinkedIn on four pillars: one long-form post every week, daily comments under "
        "other founders' posts, a steady watch on the operator conversation and a rule that turns the best of it "
        "into drafts for you. What holds the account back is visibility, not the quality of what you write.");
    cohort.subjects = { ProposedSubjectManifest { QStringLiteral("subj-1"),
        QStringLiteral("Arjun Mehta, Lena Fischer, Tomas Ortiz and Mei Tanaka"), QStringLiteral("COHORT"),
        QJsonObject { { "linkedin",
            QJsonArray { "arjun-mehta", "lena-fischer", "tomas-ortiz", "mei-tanaka", "sara-lindqvist" } } },
        std::nullopt,
        QStringLiteral("Priya's readers already follow these founders, so a sharp comment under their posts reaches "
                       "them first.") } };
    // Each bound entry is a kind and a value joined by a colon. This decision is bound to keywords
    // alone, while the second draft also binds one to a subject by its id.
    cohort.decisions = { decision(
        { action(QStringLiteral("Draft a sharp, specific LinkedIn comment in Priya's voice that adds one concrete "
                                "point to the post, and surface it for review before posting."),
              9),
            action(QStringLiteral("Save a private note flagging the post as worth quoting or referencing in an "
                                  "upcoming LinkedIn long-form. No public response yet."),
                5) },
        { "keyword:agentic AI", "keyword:AI Chief of Staff", "keyword:bootstrapped founders",
            "keyword:Political tech India", "keyword:operator intelligence", "keyword:contrarian AI takes" },
        QStringLiteral("daily"), 1440) };

    StrategyDraftPayloadV1 crossChannel;
    crossChannel.goalSummary = QStringLiteral("Compound B2B operator audience across LinkedIn + Twitter");
    crossChannel.narrative = QStringLiteral(
        "A two-channel narrative push — LinkedIn for B2B founder reach, Twitter for builder-register contrarian "
        "register — with a Tuesday LinkedIn long-form, a Friday plan-landed verification, and a watch on "
        "competitor positioning moves so I can flag drift before it compounds. Expect 2-3 PendingActions a week.");
    // The id "subj-2a" is repeated in the first decision below as "subject:subj-2a", so a change
    // here needs the same change there. Besides handles for two networks, this subject carries a
    // "keywords" list in the same JSON object.
    crossChannel.subjects = { ProposedSubjectManifest { QStringLiteral("subj-2a"),
        QStringLiteral("Operator-class B2B founders"), QStringLiteral("COHORT"),
        QJsonObject { { "linkedin", QJsonArray { "noah-brandt", "aisha-karim", "dev-patel" } },
            { "twitter", QJsonArray { "noahbuilds", "aishaops", "devshipsit" } },
            { "keywords", QJsonArray { "agentic systems", "B2B distribution", "founder economics" } } },
        std::nullopt,
        QStringLiteral("The exact audience whose endorsement compounds; engaging under their posts converts faster "
                       "than original posting.") } };
    // The second decision leaves its action list empty on purpose, as the fixture's notes say, so
    // the card is also drawn for a decision that has nothing nested under it.
    crossChannel.decisions = {
        decision({ action(QStringLiteral("Draft a measured, additive LinkedIn comment in Priya's voice and surface it "
                                         "as a pending action."),
                     8) },
            { "subject:subj-2a" }, QStringLiteral("hourly"), 60),
        decision(
            {}, { "keyword:AI EA", "keyword:operator copilot", "keyword:agentic ops" }, QStringLiteral("daily"), 1440),
    };
    // A routine's schedule is text like its title and description, so the times here are shown as
    // written and start nothing.
    crossChannel.routines = {
        SpawnedRoutineManifest { QStringLiteral("Tuesday LinkedIn long-form draft"),
            QStringLiteral("Drafts a 200 to 300 word LinkedIn post in your voice, anchored in the product's "
                           "positioning, and surfaces it as a pending action."),
            QStringLiteral("Every Tuesday 09:00 IST") },
        SpawnedRoutineManifest { QStringLiteral("Friday plan-landed verification"),
            QStringLiteral("Checks Tuesday post + week's commitments landed; surfaces a PendingAction with a re-plan "
                           "prompt if either is missing."),
            QStringLiteral("Every Friday 18:00 IST") },
    };

    // The order matters: a fixture's position is the index that choose() takes, and the page opens
    // on index 0. A new fixture appended here gets its chip without further changes, since
    // rebuild() loops over the whole list.
    return {
        { QStringLiteral("LinkedIn — operator-class cohort"), cohort,
            QStringLiteral("Mirrors the 10K LinkedIn goal screenshot — one multi-handle COHORT Subject, one Decision "
                           "with two Actions (1 day cadence, P1 priority), no routines, no playbook attachments.") },
        { QStringLiteral("Cross-channel — accounts + keywords + routines"), crossChannel,
            QStringLiteral("Stress test: COHORT Subject with handles + keyword chips, two Decisions (one with "
                           "Actions, one without), two scheduled Routines. Use to validate that the section "
                           "dividers, cadence chips, and Action nesting hold up under load.") },
    };
}

// A fixture's chip: its label, filled faintly with the accent when chosen.
class FixtureChip : public QWidget
{
public:
    // Whether a chip is selected is fixed when it is built. A new choice doesn't update the chips
    // in place; rebuild() throws them away and makes new ones.
    FixtureChip(QString label, bool selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("strategyFixtureChip"));
    }
    bool isSelected() const { return m_selected; }
    // Measures with the heavier font whether or not the chip is selected, so choosing a chip
    // doesn't change its width and shift its neighbours. The extra 28 leaves 14 on either side of
    // the text: a label 100 wide asks for 128 by 34.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(ShellLook::textFont(13, QFont::DemiBold));
        return { metrics.horizontalAdvance(m_label) + 28, 34 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp
        // and isn't cut off at the widget's edge. At a height of 34 the box is 33 high, and the
        // radius of 16.5 gives fully round ends.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor accent = AppTheme::accent();
        QColor fill = m_selected ? accent : ShellLook::bgCard();
        // Fill and border are separate copies of the accent, so fading the fill to 12% leaves the
        // selected chip's border at full strength. An unselected chip is the reverse: a solid card
        // colour inside a border at 40%.
        if (m_selected)
            fill.setAlphaF(0.12);
        QColor border = m_selected ? accent : ShellLook::txtTertiary();
        if (!m_selected)
            border.setAlphaF(0.4);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setFont(ShellLook::textFont(13, m_selected ? QFont::DemiBold : QFont::Normal));
        painter.setPen(m_selected ? accent : ShellLook::txtPrimary());
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }
    // A press that is dragged off the chip and released elsewhere does nothing. The callback comes
    // last because it can end in rebuild(), which clears the row this chip belongs to, so nothing
    // here may use the chip afterwards.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
};

// Shows a toast for one second (1000 ms). When there is no current sink the text is dropped
// silently, so the card's buttons can be pressed without one.
void notice(const QString &text)
{
    if (NoticeSink *sink = NoticeSink::current()) {
        Toast toast;
        toast.title = text;
        toast.variant = ToastVariant::Info;
        toast.duration = std::chrono::milliseconds(1000);
        sink->showToast(toast);
    }
}

} // namespace

// The list is built on the first call and lives until the program ends, so references into it,
// such as the one rebuild() takes, stay valid.
const QList<StrategyCardFixture> &StrategyCardGalleryPage::fixtures()
{
    static const QList<StrategyCardFixture> list = buildFixtures();
    return list;
}

StrategyCardGalleryPage::StrategyCardGalleryPage(QWidget *parent)
    : QWidget(parent)
    , m_scaffold(std::make_unique<PageScaffold>(
          PageChrome { QStringLiteral("Strategy card — design sandbox"), {}, std::nullopt, {}, false }))
{
    setObjectName(QStringLiteral("strategyCardGalleryPage"));
    QWidget *body = onboardinglab::scrollingBody(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 32);
    column->setSpacing(16);
    m_chips = new QWidget(body);
    // Built on m_chips, the layout becomes that widget's own, which is how rebuild() finds it
    // again through m_chips->layout().
    new FlowLayout(m_chips, 8, 8);
    column->addWidget(m_chips);
    // The card has a layout of its own so that a replacement lands between the chips and the
    // notes, without rebuild() having to know a position in the column.
    m_cardSlot = new QVBoxLayout;
    m_cardSlot->setAlignment(Qt::AlignHCenter);
    column->addLayout(m_cardSlot);
    m_notes = new QLabel(body);
    m_notes->setObjectName(QStringLiteral("strategyFixtureNotes"));
    m_notes->setWordWrap(true);
    m_notes->setMaximumWidth(kCardWidth);
    m_notes->setMargin(12);
    // Without this the label wouldn't paint its Window colour, and the tint that rebuild() puts
    // into the palette would not be seen.
    m_notes->setAutoFillBackground(true);
    column->addWidget(m_notes, 0, Qt::AlignHCenter);
    // Takes up the spare height, so the content stays at the top when the page is taller than it.
    column->addStretch(1);
    rebuild();
}

// Defined here because the header only forward-declares PageScaffold, and unique_ptr needs the
// complete type to delete it.
StrategyCardGalleryPage::~StrategyCardGalleryPage() = default;

// Ignores an index outside the list, which keeps m_chosen valid for the at() calls in rebuild().
// With two fixtures, 0 and 1 are accepted while -1 and 2 change nothing. Choosing the fixture
// already shown also returns early, so its card isn't rebuilt.
void StrategyCardGalleryPage::choose(int index)
{
    if (index < 0 || index >= fixtures().size() || index == m_chosen)
        return;
    m_chosen = index;
    rebuild();
}

void StrategyCardGalleryPage::rebuild()
{
    QLayout *flow = m_chips->layout();
    RetiredWidgets::clearLayout(flow);
    // Each chip's callback captures its own copy of i, so it still holds the right index after the
    // loop has moved on.
    for (int i = 0; i < fixtures().size(); ++i)
        flow->addWidget(new FixtureChip(
            fixtures().at(i).label, i == m_chosen, [this, i] { choose(i); }, m_chips));

    // Null on the first run. Later the old card may still be handling an event, so its deletion
    // waits for the event loop, and m_card is pointed at the new card below before this method
    // returns.
    if (m_card)
        m_card->deleteLater();
    const StrategyCardFixture &fixture = fixtures().at(m_chosen);
    auto *card = new StrategyDraftRatificationCardV3(
        fixture.payload, false, [] { notice(QStringLiteral("Lock it in tapped")); },
        [] { notice(QStringLiteral("Tweak something tapped")); });
    card->setMaximumWidth(kCardWidth);
    // The slot sits in the scrolling body's column, so its parent widget is that body, not the
    // page itself.
    card->setParent(m_cardSlot->parentWidget());
    m_cardSlot->addWidget(card);
    m_card = card;

    // Notes of nothing but whitespace count as empty and hide the label, so no tinted empty box is
    // left under the card.
    const QString notes = fixture.notes.trimmed();
    m_notes->setVisible(!notes.isEmpty());
    m_notes->setText(notes);
    QFont italic = ShellLook::textFont(13);
    italic.setItalic(true);
    m_notes->setFont(italic);
    // Starts from a copy of the label's palette and changes two roles, leaving the others as they
    // were.
    QPalette palette = m_notes->palette();
    QColor tint = AppTheme::accent();
    tint.setAlphaF(0.06);
    palette.setColor(QPalette::Window, tint);
    palette.setColor(QPalette::WindowText, ShellLook::txtSecondary());
    m_notes->setPalette(palette);
}

void StrategyCardGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

// Fonts and colours are set on the widgets when they are built, so a new application palette needs
// a rebuild. Calling setPalette() on the notes label raises PaletteChange on that label, a
// different event, so rebuild() doesn't trigger itself here.
void StrategyCardGalleryPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}
