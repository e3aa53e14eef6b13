/*
 * Builds the lab page, where a visitor either starts the demonstration from the first screen or
 * jumps to one step as a chosen persona. The two pills hold that choice: a menu tap goes to
 * selectPersona or selectStep, which stores it and refreshes the pill labels. Both ways of
 * starting end in run, which calls the starter first and navigates only if it did not throw. The
 * client override is cleared when the page opens and again when it is destroyed without a started
 * run, so the started flag decides who ends the run.
 */
#include "pages/onboarding_lab/onboarding_lab_page.h"

#include "data/onboarding_lab_fixtures.h"
#include "pages/onboarding_lab/lab_scroll_body.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/flow_layout.h"
#include "utils/context_utils.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("See how setup works");
constexpr char32_t kStepGlyph = 0xE1D0; // list-checks
constexpr int kMenuWidth = 320;
constexpr int kColumnWidth = 560;

// Changes only the WindowText role, which a QLabel uses for its text, on a copy of the label's
// palette, so its other colours stay as they were.
void paintText(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Plain text format keeps Qt from guessing that a string is rich text, so any markup in it would
// show literally.
QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Finds the name by an exact, case-sensitive scan; a name that is not in the list gets the same
// glyph as "sparkles".
char32_t personaGlyph(const QString &iconName)
{
    static const QList<QPair<QString, char32_t>> glyphs {
        { "rocket", 0xE286 },
        { "briefcase", 0xE062 },
        { "landmark", 0xE23A },
        { "star", 0xE176 },
        { "video", 0xE1A5 },
        { "store", 0xE3E4 },
        { "chef-hat", 0xE2AC },
        { "tag", 0xE17F },
        { "monitor", 0xE11D },
        { "trending-up", 0xE191 },
        { "egg", 0xE25D },
        { "sparkles", 0xE412 },
    };
    for (const auto &[name, glyph] : glyphs) {
        if (name == iconName)
            return glyph;
    }
    return 0xE412;
}

// An empty starter is replaced by one that calls SimulatedOnboarding::start, so m_starter can be
// called in either case. The first catalog role is the initial persona, which needs the catalog to
// hold at least one.
OnboardingLabPage::OnboardingLabPage(Starter starter, QWidget *parent)
    : QWidget(parent)
    , m_starter(starter ? std::move(starter) : Starter([](std::optional<QString> type, int index) {
        SimulatedOnboarding::start(std::move(type), index);
    }))
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { kTitle, {}, std::nullopt, {}, false }))
    , m_persona(PersonaCatalog::roles().first())
{
    // A run left over from an earlier visit ends here.
    OnboardingClientOverride::clear();
    setObjectName(QStringLiteral("onboardingLabPage"));

    QWidget *body = onboardinglab::scrollingBody(this);
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(24, 48, 24, 48);
    auto *columnHost = new QWidget(body);
    columnHost->setMaximumWidth(kColumnWidth);
    // The 1:100:1 stretch gives the column nearly all the width until it reaches its maximum, then
    // the side spacers share the rest. A body 1000 wide has 952 inside its margins: the column
    // stops at 560 and about 196 is left on each side.
    centre->addStretch(1);
    centre->addWidget(columnHost, 100);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_heading = wrappedLabel(kTitle, columnHost);
    m_lead = wrappedLabel(QStringLiteral("Walk through the real setup experience with example data, starting from the "
                                         "very first screen. Nothing here touches your account."),
        columnHost);
    column->addWidget(m_heading);
    column->addWidget(m_lead);
    column->addSpacing(12);

    auto *startButton = new PrimaryButton(
        QStringLiteral("Start"), [this] { start(); }, columnHost);
    startButton->setObjectName(QStringLiteral("onboarding-lab-start-button"));
    column->addWidget(startButton, 0, Qt::AlignHCenter);
    column->addSpacing(28);

    auto *card = new ElegantCard(columnHost);
    card->setObjectName(QStringLiteral("onboardingLabJumpCard"));
    card->setPadding(QMargins(20, 18, 20, 18));
    m_jumpHeading = new QLabel(QStringLiteral("Jump to a specific step"), card);
    m_jumpLine
        = new QLabel(QStringLiteral("Skip the beginning and land directly on one screen, as a chosen persona."), card);
    m_jumpLine->setWordWrap(true);
    card->contentLayout()->setSpacing(6);
    card->contentLayout()->addWidget(m_jumpHeading);
    card->contentLayout()->addWidget(m_jumpLine);
    card->contentLayout()->addSpacing(10);
    auto *row = new QWidget(card);
    auto *flow = new FlowLayout(row, 10, 10);
    m_personaPill = new ElegantDropdownButton(QString(), row);
    m_personaPill->setObjectName(QStringLiteral("onboardingLabPersonaPill"));
    m_personaPill->setCursor(Qt::PointingHandCursor);
    m_personaPill->setButtonHeight(40);
    m_personaPill->setOnTap([this] { openPersonaMenu(); });
    m_stepPill = new ElegantDropdownButton(QString(), row);
    m_stepPill->setObjectName(QStringLiteral("onboardingLabStepPill"));
    m_stepPill->setCursor(Qt::PointingHandCursor);
    m_stepPill->setButtonHeight(40);
    m_stepPill->setOnTap([this] { openStepMenu(); });
    auto *jumpButton = new TextActionButton(
        QStringLiteral("Jump"), [this] { jump(); }, row);
    jumpButton->setObjectName(QStringLiteral("onboardingLabJumpButton"));
    flow->addWidget(m_personaPill);
    flow->addWidget(m_stepPill);
    flow->addWidget(jumpButton);
    card->contentLayout()->addWidget(row);
    column->addWidget(card);
    column->addStretch(1);

    // Both calls write through the label and pill pointers, so they come after all of those
    // widgets exist.
    refreshPills();
    restyle();
}

OnboardingLabPage::~OnboardingLabPage()
{
    // A run started here goes on in the onboarding pages, which end it.
    if (!m_started)
        OnboardingClientOverride::clear();
}

void OnboardingLabPage::selectPersona(const PersonaRole &role)
{
    m_persona = role;
    refreshPills();
}

// Takes an index into the whole phase table, not a persona's own position, and clamps it: with
// five rows, -1 becomes 0 and 9 becomes 4. The table must not be empty, or the upper bound would
// fall below the lower one.
void OnboardingLabPage::selectStep(int tableIndex)
{
    m_step = std::clamp(tableIndex, 0, static_cast<int>(walkerPhaseTable().size()) - 1);
    refreshPills();
}

QList<ElegantPopupItem<QString>> OnboardingLabPage::personaMenuItems() const
{
    QList<ElegantPopupItem<QString>> items;
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        ElegantPopupItem<QString> item;
        // The row carries the role's id, which openPersonaMenu turns back into a role through
        // findRoleById.
        item.value = role.id;
        item.label = role.label;
        if (hasHandWrittenFixture(role.professionType))
            item.label += QStringLiteral(" (detailed example)");
        item.icon = personaGlyph(role.icon);
        item.selected = role.id == m_persona.id;
        items.append(item);
    }
    return items;
}

QList<ElegantPopupItem<int>> OnboardingLabPage::stepMenuItems() const
{
    QList<ElegantPopupItem<int>> items;
    const QList<WalkerPhaseDef> &table = walkerPhaseTable();
    for (int i = 0; i < table.size(); ++i) {
        ElegantPopupItem<int> item;
        item.value = i;
        item.label = table.at(i).title;
        item.icon = kStepGlyph;
        item.selected = i == m_step;
        items.append(item);
    }
    return items;
}

// Counts the phases before tableIndex that this persona sees. If only row 2 were business-only, a
// jump to row 4 would give 4 for a business persona and 3 for another; a jump to row 2 would give
// 2 for both, which for the other persona is row 3.
int OnboardingLabPage::jumpPosition(const QString &professionType, int tableIndex)
{
    const bool business = isBusinessPersona(professionType);
    const QList<WalkerPhaseDef> &table = walkerPhaseTable();
    int position = 0;
    for (int i = 0; i < tableIndex && i < table.size(); ++i) {
        if (!table.at(i).businessOnly || business)
            ++position;
    }
    return position;
}

// Passes no persona and phase 0, so the pills' choices have no effect on this way in.
void OnboardingLabPage::start()
{
    run(std::nullopt, 0, QStringLiteral("/onboarding/welcome"));
}

void OnboardingLabPage::jump()
{
    run(m_persona.professionType, jumpPosition(m_persona.professionType, m_step), QStringLiteral("/onboarding/walker"));
}

// Returns false, without navigating, when the starter throws a std::exception; m_started then
// stays as it was.
bool OnboardingLabPage::run(std::optional<QString> professionType, int atPhaseIndex, const QString &destination)
{
    try {
        m_starter(std::move(professionType), atPhaseIndex);
    } catch (const std::exception &) {
        // The starter leaves the slot as it was, and it was cleared when the
        // page opened: the client stays on the real service.
        ContextUtils::safeShowSnackBar(this, QStringLiteral("I couldn't set up the example data. Try again."));
        return false;
    }
    // Set before navigating, because the destructor reads it: if leaving destroyed the page with
    // the flag still false, the run just installed would be cleared.
    m_started = true;
    ContextUtils::safeNavigate(this, destination);
    return true;
}

void OnboardingLabPage::openPersonaMenu()
{
    ElegantPopupOptions options;
    options.menuWidth = kMenuWidth;
    showElegantPopup<QString>(
        m_personaPill, personaMenuItems(),
        [this](const QString &id) {
            // An id that matches no role leaves the current persona selected.
            if (const std::optional<PersonaRole> role = findRoleById(id))
                selectPersona(*role);
        },
        options);
}

void OnboardingLabPage::openStepMenu()
{
    ElegantPopupOptions options;
    options.menuWidth = kMenuWidth;
    showElegantPopup<int>(
        m_stepPill, stepMenuItems(), [this](const int &index) { selectStep(index); }, options);
}

// Step 0 reads "From the beginning" on the pill, while its menu row keeps the table's title.
void OnboardingLabPage::refreshPills()
{
    m_personaPill->setLabel(m_persona.label);
    m_personaPill->setIcon(personaGlyph(m_persona.icon));
    m_stepPill->setLabel(m_step == 0 ? QStringLiteral("From the beginning") : walkerPhaseTable().at(m_step).title);
    // A new label can change a pill's preferred size, so the layout around it is told to measure
    // again.
    m_personaPill->updateGeometry();
    m_stepPill->updateGeometry();
}

// Sets fonts and colours on the child labels, not on the page, so calling it from changeEvent does
// not send the page another palette change.
void OnboardingLabPage::restyle()
{
    m_heading->setFont(ShellLook::textFont(28, QFont::DemiBold));
    paintText(m_heading, ShellLook::txtPrimary());
    m_lead->setFont(ShellLook::textFont(15));
    paintText(m_lead, ShellLook::txtSecondary());
    m_jumpHeading->setFont(ShellLook::textFont(17, QFont::DemiBold));
    paintText(m_jumpHeading, ShellLook::txtPrimary());
    m_jumpLine->setFont(ShellLook::textFont(13));
    paintText(m_jumpLine, ShellLook::txtSecondary());
}

// Reads the background colour on each paint, so a repaint after a theme change picks up the new
// one; it shows through because the scroll viewport and body do not fill their own backgrounds.
void OnboardingLabPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

void OnboardingLabPage::changeEvent(QEvent *event)
{
    // The theme's own palette change comes after the re-polish, which gives
    // the children back the colours they had: restyled on it, they keep the
    // new theme's.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
