/*
 * Runs the portfolio questions, the hand-over after them and a placeholder landing. All three
 * pages draw from one VerticalOnboardingProvider: a click starts a provider task, and the
 * provider's changed signal makes the page rebuild its whole body from the new state. The flow
 * follows the answers through the configuration to the first open question, and goes to the ready
 * page when there is none. That page completes the onboarding and leads to the walker or to the
 * stub landing, which lists the picks and can reset them. Tasks that outlive a click check that
 * their page still exists before they navigate.
 */
#include "pages/onboarding_v2/vertical_onboarding_pages.h"

#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "pages/onboarding_v2/widgets/choice_card.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Named apart: the folder's sources are compiled in batches, where two
// pages' file-local pieces would otherwise meet.
namespace verticalview {

const QString kPolitician = QStringLiteral("politician");

// A page whose content is replaced whole: the old one leaves at once and is
// deleted later, since a replacement often starts inside its own click.
QWidget *replaceBody(QWidget *page, QWidget *old)
{
    // Null on a page's first build, when there is nothing to remove yet.
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    auto *body = new QWidget;
    // The new body has no layout: the caller gives it one, either directly or by passing it to
    // stepframe::build().
    page->layout()->addWidget(body);
    return body;
}

// replaceBody() adds to the page's layout, so each page's constructor calls this before its first
// rebuild().
void fillLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
}

// A plain page in the theme's background, for the moments between screens.
class PlainBackground : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is read at paint time, so a repaint after a theme change is enough to show
        // the new background.
        painter.fillRect(rect(), AppTheme::bg());
    }
};

ElegantLabel *centred(ElegantLabel *label)
{
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The label (in a 100 px column) and the value of a picked answer.
QWidget *selectionRow(const QString &label, const QString &value)
{
    auto [row, line] = kit::rowBox(QStringLiteral("selection-row"), { 0, 0, 0, 0 }, 0);
    auto *name = new ElegantLabel(label);
    name->setStyle(AppTheme::textStyle(TextRole::BodyMedium).withSize(14));
    name->setColorFunction([] { return AppTheme::txtSecondary(); });
    name->setFixedWidth(100);
    line->addWidget(name, 0, Qt::AlignTop);
    auto *shown = new ElegantLabel(value);
    shown->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withSize(16));
    shown->setColorFunction([] { return AppTheme::txtPrimary(); });
    shown->setWordWrap(true);
    // The value takes all the width beside the label and wraps there; both are aligned to the top,
    // so the label stays next to the first line of a long value.
    line->addWidget(shown, 1, Qt::AlignTop);
    return row;
}

// The themed card of the placeholder landing.
class LandingCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3), 0.5));
        painter.setBrush(AppTheme::isDark() ? QColor::fromRgba(0xFF2D2D2D) : QColor::fromRgba(0xFFFAF8F4));
        // The half pixel inset keeps the outline from being cut at the widget's edge: a card of
        // 560 by 200 is outlined at 559 by 199.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace verticalview
} // namespace

// ---------------------------------------------------------------- the flow

VerticalOnboardingFlow::VerticalOnboardingFlow(VerticalOnboardingProvider *provider, QWidget *parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("vertical-onboarding-flow"));
    verticalview::fillLayout(this);
    // `this` as the context ends the connection with the page. Without a provider there is no
    // signal, and the page stays on the loader that rebuild() shows.
    if (m_provider)
        connect(m_provider, &VerticalOnboardingProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

// Returns the first step on the chosen path that has no answer. Null covers several cases: no
// vertical picked, a vertical or an answer that the configuration does not hold, or a path that is
// answered to its end. rebuild() tells the first case from the others by `verticalId`. The step
// belongs to the configuration and is not the caller's to delete.
const VerticalStep *VerticalOnboardingFlow::resolveCurrentStep(
    const VerticalOnboardingState &state, const vertical::Config &config)
{
    if (!state.verticalId)
        return nullptr;
    const vertical::Vertical *chosen = config.find(*state.verticalId);
    if (!chosen)
        return nullptr;
    const VerticalStep *step = &chosen->firstStep;
    while (step) {
        const auto answer = state.selections.constFind(step->id);
        if (answer == state.selections.constEnd())
            return step;
        const vertical::Option *option = step->option(*answer);
        if (!option)
            return nullptr;
        // Each answer chooses the next question. If step one is answered with an option that leads
        // to step two, and step two has no answer, the loop returns step two; an option with no
        // next step ends it with null.
        step = option->next.get();
    }
    return nullptr;
}

char32_t VerticalOnboardingFlow::glyphFor(const QString &icon)
{
    static const QHash<QString, char32_t> glyphs {
        { QStringLiteral("account_balance"), 0xE23A },
        { QStringLiteral("egg"), 0xE25D },
        { QStringLiteral("groups"), 0xE1A4 },
        { QStringLiteral("person"), 0xE19F },
        { QStringLiteral("campaign"), 0xE5BD },
        { QStringLiteral("hatchery"), 0xE0D5 },
    };
    // An icon name outside the table gets 0xE412, so a new name in the configuration still yields
    // a glyph.
    return glyphs.value(icon, 0xE412);
}

void VerticalOnboardingFlow::back()
{
    // With no vertical picked there is no earlier question to return to, so Back leaves the flow.
    if (!m_provider || !m_provider->state().verticalId) {
        walkerstep::go(QStringLiteral("/post-auth-choice"));
        return;
    }
    // Nothing is redrawn here; the page follows when the provider reports the change.
    detachTask(m_provider->goBack(), this, "[VerticalOnboarding] back");
}

// `count` decides the arrangement. rebuild() uses the same number to choose each card's own
// layout, so the two have to agree, or cards made for a full line would land in the grid.
QWidget *VerticalOnboardingFlow::cards(const QList<QWidget *> &cards, int count)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("choice-cards"));
    if (twoPerLine(count)) {
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        // Fills line by line: card 3 goes to row 1, column 1. An odd last card stands alone in the
        // left column.
        for (int i = 0; i < cards.size(); ++i)
            grid->addWidget(cards.at(i), i / 2, i % 2);
        // Equal stretch keeps both columns the same width even when their texts differ in length.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    } else {
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        for (QWidget *card : cards)
            column->addWidget(card);
    }
    return box;
}

// Picks one of four screens from the state, in an order that matters: not hydrated, answered, no
// vertical yet, open question. It runs from the constructor and again on each change, and replaces
// the whole body every time.
void VerticalOnboardingFlow::rebuild()
{
    const bool hydrated = m_provider && m_provider->hydrated();
    const VerticalOnboardingState state = m_provider ? m_provider->state() : VerticalOnboardingState {};
    const vertical::Config &config = vertical::config();
    const VerticalStep *step = resolveCurrentStep(state, config);
    // Tested first, because an empty state would otherwise pass for a user who has not picked
    // anything and show the selection. A missing provider ends here too.
    if (!hydrated) {
        m_screen = Screen::hydrating;
        m_body = verticalview::replaceBody(this, m_body);
        auto *plain = new verticalview::PlainBackground;
        auto *centre = new QVBoxLayout(plain);
        centre->addWidget(new CircularLoader, 0, Qt::AlignCenter);
        auto *fill = new QVBoxLayout(m_body);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(plain);
        return;
    }
    if (state.verticalId && !step) {
        // Answered: on to the hand-over once this frame is drawn.
        m_screen = Screen::answered;
        m_body = verticalview::replaceBody(this, m_body);
        auto *fill = new QVBoxLayout(m_body);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new verticalview::PlainBackground);
        // rebuild() may be running inside the constructor, before the page is on screen, so the
        // route change cannot happen right here.
        walkerstep::goAfterFrame(this, QStringLiteral("/onboarding/vertical/ready"));
        return;
    }
    m_body = verticalview::replaceBody(this, m_body);
    stepframe::Options options;
    options.maxWidth = 720;
    options.showBack = true;
    options.onBack = [this] { back(); };
    const stepframe::Frame frame = stepframe::build(m_body, std::move(options));
    QList<QWidget *> built;
    if (!state.verticalId) {
        m_screen = Screen::selection;
        frame.column->addWidget(verticalview::centred(confirmviews::heading(
            QStringLiteral("What kind of portfolio do you belong to?"), QStringLiteral("title"))));
        frame.column->addWidget(verticalview::centred(confirmviews::bodyLine(
            QStringLiteral("Pick the one that fits best. We'll tailor your experience accordingly."))));
        for (const vertical::Vertical &option : config.verticals) {
            // The callbacks below run long after this loop, so they hold copies of the id and the
            // colour and not the loop's reference. The provider is held by QPointer, which turns
            // null if it is destroyed first, and the click then does nothing.
            const QString id = option.id;
            const QRgb color = option.color;
            QPointer<VerticalOnboardingProvider> provider = m_provider;
            ChoiceCard::Params params { option.label, option.description, glyphFor(option.icon),
                [color] { return QColor::fromRgba(color); },
                twoPerLine(int(config.verticals.size())) ? ChoiceCardLayout::vertical : ChoiceCardLayout::horizontal,
                [this, provider, id] {
                    if (provider)
                        detachTask(provider->selectVertical(id), this, "[VerticalOnboarding] select vertical");
                } };
            auto *card = new ChoiceCard(std::move(params));
            card->setObjectName(QStringLiteral("vertical-") + id);
            built.append(card);
        }
        frame.column->addSpacing(12);
        frame.column->addWidget(cards(built, int(config.verticals.size())));
        return;
    }
    // `step` is not null from here on: a state without a vertical has returned above, and so has
    // one with a vertical but no open step.
    m_screen = Screen::question;
    frame.column->addWidget(verticalview::centred(confirmviews::heading(step->title, QStringLiteral("title"))));
    if (step->subtitle) {
        frame.column->addSpacing(12);
        frame.column->addWidget(verticalview::centred(confirmviews::bodyLine(*step->subtitle)));
    }
    // Used for the card layout and for cards() alike, which keeps the two in step.
    const int count = int(step->options.size());
    const QString stepId = step->id;
    for (const vertical::Option &option : step->options) {
        const QString optionId = option.id;
        const QRgb color = option.color;
        QPointer<VerticalOnboardingProvider> provider = m_provider;
        ChoiceCard::Params params { option.label, option.description, glyphFor(option.icon),
            [color] { return QColor::fromRgba(color); },
            twoPerLine(count) ? ChoiceCardLayout::vertical : ChoiceCardLayout::horizontal,
            [this, provider, stepId, optionId] {
                if (provider)
                    detachTask(provider->select(stepId, optionId), this, "[VerticalOnboarding] select");
            } };
        auto *card = new ChoiceCard(std::move(params));
        card->setObjectName(QStringLiteral("option-") + optionId);
        built.append(card);
    }
    frame.column->addSpacing(12);
    frame.column->addWidget(cards(built, count));
}

// ---------------------------------------------------------- the hand-over

OnboardingReadyPage::OnboardingReadyPage(VerticalOnboardingProvider *provider, QWidget *parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("onboarding-ready-page"));
    verticalview::fillLayout(this);
    // Without a provider the page still works on an empty state, which leads to the stub landing.
    if (m_provider)
        connect(m_provider, &VerticalOnboardingProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

OnboardingReadyPage::Handoff OnboardingReadyPage::resolveHandoff(const VerticalOnboardingState &state)
{
    const QString title = QStringLiteral("Your onboarding is starting now");
    // Both conditions must hold for the walker route. An unset vertical id never equals a value,
    // so an empty state falls through to the stub, as do all other verticals and roles.
    if (state.verticalId == QLatin1String("political")
        && state.selections.value(QStringLiteral("role")) == verticalview::kPolitician)
        return { QString::fromLatin1(walkerstep::kWalkerRoute), QStringLiteral("Start your background setup"), title,
            QStringLiteral("We'll walk through what we've found. Confirm or correct as we go. Should take a couple of "
                           "minutes."),
            true };
    return { QStringLiteral("/landing/stub"), QStringLiteral("Complete onboarding"), title,
        QStringLiteral("We're setting up your workspace based on your selections."), false };
}

OnboardingReadyPage::Handoff OnboardingReadyPage::handoff() const
{
    return resolveHandoff(m_provider ? m_provider->state() : VerticalOnboardingState {});
}

void OnboardingReadyPage::start()
{
    // Stops a second click from starting another hand-over. A QCoro task runs at once up to its
    // first wait, so runHandoff() has set the flag before this click returns.
    if (m_busy)
        return;
    detachTask(runHandoff(), this, "[OnboardingReady] hand over");
}

void OnboardingReadyPage::back()
{
    detachTask(runBack(), this, "[OnboardingReady] back");
}

QCoro::Task<void> OnboardingReadyPage::runHandoff()
{
    // The page can be destroyed during either wait. Until `self` is checked, the code after the
    // first wait uses only its own locals and no members.
    QPointer<OnboardingReadyPage> self(this);
    // Resolved before complete() runs, so a change that complete() makes to the state cannot alter
    // where this click leads.
    const Handoff target = handoff();
    m_busy = true;
    if (m_provider)
        co_await m_provider->complete();
    if (target.markIntroduction) {
        try {
            // The real walk's introduction: never sent during a demonstration
            // run, whose promise is that the account stays untouched.
            OnboardingClientOverride::refuseDuringRun();
            const OnboardingWalkerApi api(OnboardingHttp::shared());
            co_await api.markIntroComplete();
        } catch (const std::exception &) {
            // The hand-over goes on either way.
        }
    }
    if (!self)
        co_return;
    m_busy = false;
    walkerstep::go(target.route);
}

QCoro::Task<void> OnboardingReadyPage::runBack()
{
    QPointer<OnboardingReadyPage> self(this);
    // The step back is awaited before the route changes. Otherwise the flow page could still find
    // every question answered and send the user straight back here.
    if (m_provider)
        co_await m_provider->goBack();
    if (!self)
        co_return;
    walkerstep::go(QStringLiteral("/onboarding/vertical"));
}

void OnboardingReadyPage::rebuild()
{
    m_body = verticalview::replaceBody(this, m_body);
    stepframe::Options options;
    options.maxWidth = 520;
    options.showBack = true;
    options.onBack = [this] { back(); };
    options.centreVertically = true;
    const stepframe::Frame frame = stepframe::build(m_body, std::move(options));
    // Read again on every rebuild, so the texts and the button label match the current state; the
    // click resolves it once more in runHandoff().
    const Handoff target = handoff();
    frame.column->addWidget(verticalview::centred(confirmviews::heading(target.title, QStringLiteral("title"))));
    frame.column->addWidget(verticalview::centred(confirmviews::bodyLine(target.body, QStringLiteral("body"))));
    auto *button = new CleanButton(target.buttonLabel, CleanButtonVariant::Primary, [this] { start(); });
    button->setObjectName(QStringLiteral("handoff"));
    frame.column->addSpacing(8);
    frame.column->addWidget(button, 0, Qt::AlignHCenter);
}

// ------------------------------------------------------- the stub landing

StubLandingPage::StubLandingPage(VerticalOnboardingProvider *provider, QWidget *parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("stub-landing-page"));
    verticalview::fillLayout(this);
    if (m_provider)
        connect(m_provider, &VerticalOnboardingProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

// Makes a caption from an id: "office_level" becomes "Office Level". Only the first letter of each
// part changes.
QString StubLandingPage::humanize(const QString &id)
{
    QStringList parts = id.split(QLatin1Char('_'));
    for (QString &part : parts) {
        // Two underscores in a row give an empty part, which has no first character to read.
        if (!part.isEmpty())
            part[0] = part.at(0).toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

// Follows the same path as resolveCurrentStep() but collects what it passes. None means no known
// vertical; otherwise the list holds at least the Portfolio row. The rows come in the order of the
// questions, and stored answers that are off the path do not appear.
std::optional<QList<QPair<QString, QString>>> StubLandingPage::selectionRows(
    const VerticalOnboardingState &state, const vertical::Config &config)
{
    if (!state.verticalId)
        return std::nullopt;
    const vertical::Vertical *chosen = config.find(*state.verticalId);
    if (!chosen)
        return std::nullopt;
    QList<QPair<QString, QString>> rows { { QStringLiteral("Portfolio"), chosen->label } };
    const VerticalStep *step = &chosen->firstStep;
    while (step) {
        const auto answer = state.selections.constFind(step->id);
        if (answer == state.selections.constEnd())
            break;
        const vertical::Option *option = step->option(*answer);
        // An answer the configuration does not hold ends the list, and the rows found so far are
        // kept.
        if (!option)
            break;
        rows.append({ humanize(step->id), option->label });
        step = option->next.get();
    }
    return rows;
}

void StubLandingPage::resetAndStartOver()
{
    detachTask(runReset(), this, "[StubLanding] reset");
}

QCoro::Task<void> StubLandingPage::runReset()
{
    QPointer<StubLandingPage> self(this);
    // The reset is awaited before leaving, so the next page does not open while the old answers
    // are still being cleared.
    if (m_provider)
        co_await m_provider->reset();
    if (!self)
        co_return;
    walkerstep::go(QStringLiteral("/post-auth-choice"));
}

void StubLandingPage::rebuild()
{
    m_body = verticalview::replaceBody(this, m_body);
    auto *plain = new verticalview::PlainBackground;
    auto *fill = new QVBoxLayout(m_body);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(plain);
    auto *column = new QVBoxLayout(plain);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PageTopBar;
    bar->setShowBack(false);
    bar->setFallbackRoute(QStringLiteral("/dashboard"));
    column->addWidget(bar);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    auto *outer = new QHBoxLayout(canvas);
    outer->setContentsMargins(24, 32, 24, 32);
    auto *content = new QWidget;
    content->setMaximumWidth(560);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // The factors 1, 100 and 1 give the content nearly all the width until it reaches 560 px. In a
    // 1000 px viewport the margins leave 952, the content stops at 560 and each side gets 196; at
    // 400 px it takes about 345 of the 352.
    outer->addStretch(1);
    outer->addWidget(content, 100);
    outer->addStretch(1);
    scroll->setWidget(canvas);
    column->addWidget(scroll, 1);

    stack->addWidget(verticalview::centred(
        confirmviews::heading(QStringLiteral("Your dashboard is being built"), QStringLiteral("title"))));
    stack->addWidget(verticalview::centred(
        confirmviews::bodyLine(QStringLiteral("Iteration 1 placeholder. The real landing arrives later."))));
    auto *card = new verticalview::LandingCard;
    card->setObjectName(QStringLiteral("picked-card"));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    cardColumn->setSpacing(0);
    auto *caption = new ElegantLabel(QStringLiteral("WHAT YOU PICKED"));
    TextStyle captionStyle = AppTheme::textStyle(TextRole::LabelSmall).withSize(12).withWeight(500);
    captionStyle.letterSpacing = 1.0;
    caption->setStyle(captionStyle);
    caption->setColorFunction([] { return AppTheme::txtTertiary(); });
    cardColumn->addWidget(caption);
    cardColumn->addSpacing(12);
    // A missing provider reads as an empty state, which has no rows and shows the "No selections
    // recorded." line.
    const auto rows = selectionRows(m_provider ? m_provider->state() : VerticalOnboardingState {}, vertical::config());
    if (!rows) {
        cardColumn->addWidget(
            confirmviews::bodyLine(QStringLiteral("No selections recorded."), QStringLiteral("none")));
    } else {
        for (qsizetype i = 0; i < rows->size(); ++i) {
            // The gap stands only between rows, so three rows have two gaps and the card's padding
            // stays even.
            if (i > 0)
                cardColumn->addSpacing(12);
            cardColumn->addWidget(verticalview::selectionRow(rows->at(i).first, rows->at(i).second));
        }
    }
    stack->addWidget(card);
    auto *reset = new CleanButton(
        QStringLiteral("Reset and start over"), CleanButtonVariant::Outline, [this] { resetAndStartOver(); });
    reset->setObjectName(QStringLiteral("reset"));
    stack->addWidget(reset, 0, Qt::AlignHCenter);
    // The scroll area stretches the canvas to the window's height; this takes up the spare height,
    // so the content stays at the top.
    stack->addStretch(1);
}
