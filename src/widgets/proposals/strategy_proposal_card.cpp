/*
 * Builds the draft strategy card from a Strategy and drives its two buttons. The widgets below the
 * frame are thrown away and made anew by rebuild(), which runs at construction and again on
 * setStrategy(), so no text is patched in place. A press on the accept button goes through
 * acceptFromButton() to acceptDraft(), which holds m_busy while the caller's action runs.
 * refreshButtons() turns that flag into button text and handlers, and has to follow every change
 * of m_busy and every rebuild.
 */
#include "widgets/proposals/strategy_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "utils/calendar/cron_labels.h"
#include "utils/detached_task.h"
#include "utils/scope_exit.h"

#include <QBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <cmath>

namespace {
ElegantLabel *textLabel(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}
} // namespace

StrategyProposalCard::StrategyProposalCard(
    Strategy strategy, AcceptAction onAccept, std::function<void()> onSkip, bool canAct, QWidget *parent)
    : QWidget(parent)
    , m_strategy(std::move(strategy))
    , m_onAccept(std::move(onAccept))
    , m_onSkip(std::move(onSkip))
    , m_canAct(canAct)
    , m_card(new ElegantCard(this))
{
    setObjectName(QStringLiteral("strategyProposalCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    outer->addWidget(m_card);
    m_card->setElevation(ElegantElevation::Standard);
    rebuild();
}

// May be called while an accept is still running: m_busy is left alone, so the new buttons come up
// in the "Starting…" state and are released when that accept ends.
void StrategyProposalCard::setStrategy(Strategy strategy)
{
    m_strategy = std::move(strategy);
    rebuild();
}

// The unit changes at 60 and 1440 minutes, and the value is rounded to the nearest whole unit with
// halves going up: 59 gives "59m", 90 is 1.5 hours and gives "2h", 2160 is 1.5 days and gives
// "2d". The unit is picked before rounding, so 1439 gives "24h" while 1440 gives "1d".
QString StrategyProposalCard::humanise(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    if (minutes < 1440)
        return QString::number(std::lround(double(minutes) / 60.0)) + QLatin1Char('h');
    return QString::number(std::lround(double(minutes) / 1440.0)) + QLatin1Char('d');
}

// Only exactly 1 takes the singular, so zero reads "0 goals".
QString StrategyProposalCard::pluralise(qsizetype n, const QString &singular, const QString &plural)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

// Each line depends on its own field alone. A time that is set to 0 still gives a line, ending in
// "0m"; an empty review schedule counts the same as an unset one.
QStringList StrategyProposalCard::cadenceLines(const Strategy &strategy)
{
    QStringList lines;
    if (strategy.expectedTimeToFirstSignalMin)
        lines << QStringLiteral("First signal expected in ") + humanise(*strategy.expectedTimeToFirstSignalMin);
    if (strategy.expectedTimeToOutcomeMin)
        lines << QStringLiteral("Outcome expected in ") + humanise(*strategy.expectedTimeToOutcomeMin);
    if (strategy.reviewCronSchedule && !strategy.reviewCronSchedule->isEmpty())
        lines << QStringLiteral("Review on ") + cronToLabel(*strategy.reviewCronSchedule);
    return lines;
}

void StrategyProposalCard::rebuild()
{
    // On the first build m_content is still null. The button pointers are cleared along with the
    // old content because a view-only card creates no new ones, and refreshButtons() reads null as
    // "no buttons".
    RetiredWidgets::retire(m_content);
    m_accept = nullptr;
    m_skip = nullptr;
    m_content = new QWidget(m_card);
    m_card->contentLayout()->addWidget(m_content);
    auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 12);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new ElegantToneChip(QStringLiteral("Draft strategy"), ElegantTone::Info, false, m_content), 0,
        Qt::AlignVCenter);
    auto *title = textLabel(
        m_strategy.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : m_strategy.name,
        TextStyle { 18, 600, 0.1, 1.35, {} }, [] { return AppTheme::txtPrimary(); }, m_content);
    title->setObjectName(QStringLiteral("strategyName"));
    top->addWidget(title, 1);
    column->addLayout(top);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Here's how I'd get you there"), m_content));
    auto *narrative = textLabel(
        m_strategy.narrative.isEmpty() ? QStringLiteral("I'll fill the play in once you share more.")
                                       : m_strategy.narrative,
        TextStyle { 15, 400, 0.1, 1.5, {} }, [] { return AppTheme::txtPrimary(); }, m_content);
    narrative->setObjectName(QStringLiteral("strategyNarrative"));
    column->addWidget(narrative);

    auto *scope = new QWidget(m_content);
    scope->setObjectName(QStringLiteral("strategyScope"));
    auto *flow = new FlowLayout(scope, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The chips are shown for zero counts too: two goals, one subject and no playbooks read "2
    // goals", "1 subject", "0 playbooks".
    for (const QString &label : { pluralise(m_strategy.goalIds.size(), "goal", "goals"),
             pluralise(m_strategy.subjectIds.size(), "subject", "subjects"),
             pluralise(m_strategy.playbookIds.size(), "playbook", "playbooks") })
        flow->addWidget(new ElegantToneChip(label, ElegantTone::Neutral, false, scope));
    column->addWidget(scope);

    const QStringList lines = cadenceLines(m_strategy);
    // The heading is added only together with at least one line, so it never stands alone.
    if (!lines.isEmpty()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("When I'd check in"), m_content));
        for (const QString &line : lines)
            column->addWidget(new ElegantBulletRow(line, m_content));
    }

    if (m_canAct) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        m_skip = new TextActionButton(QStringLiteral("Skip for now"), {}, m_content);
        m_skip->setObjectName(QStringLiteral("skipButton"));
        m_skip->setTextStyleColor([] { return AppTheme::txtSecondary(); });
        m_accept = new PrimaryButton(QStringLiteral("Accept and run this"), {}, m_content);
        m_accept->setObjectName(QStringLiteral("acceptButton"));
        row->addWidget(m_skip);
        row->addWidget(m_accept);
        column->addLayout(row);
        // The buttons were made with empty handlers; this call connects them, and also carries a
        // running accept over to the new buttons.
        refreshButtons();
    } else {
        auto *viewOnly = textLabel(
            QStringLiteral("View only — ask the owner to accept or refine this draft."),
            TextStyle { 13, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, m_content);
        viewOnly->setObjectName(QStringLiteral("viewOnly"));
        column->addWidget(viewOnly);
    }
}

void StrategyProposalCard::refreshButtons()
{
    // rebuild() creates both buttons or neither, so testing m_accept covers m_skip as well.
    if (!m_accept)
        return;
    m_accept->setText(m_busy ? QStringLiteral("Starting…") : QStringLiteral("Accept and run this"));
    m_accept->setOnPressed(m_busy ? std::function<void()>() : std::function<void()>([this] {
        detachTask(acceptFromButton(), this, "accept strategy");
    }));
    // Skip loses its handler while an accept runs, so a draft cannot be skipped halfway through
    // starting. It also stays without one when the caller gave no onSkip.
    m_skip->setOnPressed(m_busy || !m_onSkip ? std::function<void()>() : m_onSkip);
}

QCoro::Task<void> StrategyProposalCard::acceptDraft()
{
    // A second call during a running accept finishes at once without an error, as does a call on a
    // view-only card or one without an action.
    if (m_busy || !m_canAct || !m_onAccept)
        co_return;
    // Must be set before the co_await below: control returns to the event loop there, and another
    // press could otherwise start the action twice.
    m_busy = true;
    refreshButtons();
    // The card can be destroyed while the action is suspended. The QPointer then turns null and
    // the cleanup leaves the dead card alone.
    QPointer<StrategyProposalCard> self(this);
    // Cleared on every exit, the failing one included, while the card is shown.
    const ScopeExit clearBusy([self] {
        if (self) {
            self->m_busy = false;
            self->refreshButtons();
        }
    });
    co_await m_onAccept();
}

QCoro::Task<void> StrategyProposalCard::acceptFromButton()
{
    // Nothing awaits a click: a failure that escaped here would end in the
    // event loop. The page has already reported the activation's outcome.
    try {
        co_await acceptDraft();
    } catch (const std::exception &error) {
        // By now acceptDraft() has unwound and its cleanup has run, so a card that still exists is
        // ready for another try.
        qWarning().noquote() << "[StrategyProposalCard] accept failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "[StrategyProposalCard] accept failed: unknown error";
    }
}
