/*
 * Asks the user which of the suggested subjects to track and saves the chosen ones one after
 * another. Chips change m_selected, commit() sets m_saving and starts the addSelected() coroutine,
 * and refresh() carries the state back to the widgets after each change. Saving goes through a
 * callback, which addingTo() can supply from a view model. On success the card stays in its saving
 * state and calls onDone; on failure it shows an error and can be tried again.
 */
#include "widgets/onboarding/operates_candidates_card.h"

#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "utils/detached_task.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QPointer>

using proposal_fields::ChoiceChip;

namespace {
const QString kOperatesTrackLabel = QStringLiteral("Track these");
const QString kOperatesSavingLabel = QStringLiteral("Saving…");
} // namespace

OperatesCandidatesCard::OperatesCandidatesCard(OperatesCandidates candidates, AddOperates addOperates,
    std::function<void()> onDone, std::function<void()> onDismiss, QWidget *parent)
    : ElegantCard(parent)
    , m_candidates(std::move(candidates))
    , m_addOperates(std::move(addOperates))
    , m_onDone(std::move(onDone))
    , m_onDismiss(std::move(onDismiss))
    , m_errorLine(onboardingtext::error(QString(), this))
    , m_later(new TextActionButton(
          QStringLiteral("Decide later"), [this] { dismiss(); }, this))
    , m_track(new PrimaryButton(
          kOperatesTrackLabel, [this] { commit(); }, this))
{
    setObjectName(QStringLiteral("operatesCandidatesCard"));
    setAccent([] { return AppTheme::accent(); });
    // Every candidate starts out chosen. The entries are indexes into the candidate list, not ids.
    for (int i = 0; i < m_candidates.candidates.size(); ++i)
        m_selected.append(i);

    QVBoxLayout *column = contentLayout();
    column->setSpacing(12);
    auto *title = onboardingtext::heading(heading(), this, 16);
    title->setObjectName(QStringLiteral("operatesHeading"));
    column->addWidget(title);
    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(chips, 8, 8);
    for (int i = 0; i < m_candidates.candidates.size(); ++i) {
        auto *chip = new ChoiceChip(
            m_candidates.candidates.at(i).name, [this, i] { toggle(i); }, chips);
        chip->setObjectName(QStringLiteral("operatesCandidate"));
        flow->addWidget(chip);
        // Chip i must stand for candidate i, since refresh() compares chip positions with the
        // indexes in m_selected.
        m_chips.append(chip);
    }
    column->addWidget(chips);
    m_errorLine->setObjectName(QStringLiteral("operatesError"));
    column->addWidget(m_errorLine);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_later->setObjectName(QStringLiteral("operatesLater"));
    m_track->setObjectName(QStringLiteral("operatesTrack"));
    actions->addWidget(m_later);
    actions->addWidget(m_track);
    column->addLayout(actions);
    // Brings the widgets in line with the starting state: chips chosen, error line hidden.
    refresh();
}

namespace {

// One subject through the view model: by canonical id when there is one,
// else by name with the category hint.
QCoro::Task<void> addThrough(QPointer<ScopeContextViewModel> model, OperatesCandidate candidate, QString categoryHint)
{
    // The exception reaches addSelected(), which turns it into the card's error line. The
    // parameters are taken by value so that they live on in the coroutine while it is suspended.
    if (!model)
        throw std::runtime_error("The subjects are no longer available");
    const QString canonical = candidate.canonicalId.value_or(QString());
    // An empty canonical id is treated like a missing one.
    if (!canonical.isEmpty()) {
        QCoro::Task<Subject> adding = model->addOperates(canonical);
        co_await std::move(adding);
    } else {
        QCoro::Task<Subject> adding = model->addOperates(std::nullopt, categoryHint, candidate.name);
        co_await std::move(adding);
    }
}

} // namespace

// The callback holds a QPointer, so it may outlive the view model; a call after that fails with an
// exception. The lambda is no coroutine itself and hands its captures to addThrough(), so it
// needn't stay alive during the save.
OperatesCandidatesCard::AddOperates OperatesCandidatesCard::addingTo(ScopeContextViewModel &scope)
{
    QPointer<ScopeContextViewModel> model(&scope);
    return [model](OperatesCandidate candidate, QString categoryHint) {
        return addThrough(model, std::move(candidate), std::move(categoryHint));
    };
}

QString OperatesCandidatesCard::noun() const
{
    return m_candidates.categoryHint == QLatin1String("REGION") ? QStringLiteral("constituencies")
                                                                : QStringLiteral("places");
}

QString OperatesCandidatesCard::singularNoun() const
{
    return m_candidates.categoryHint == QLatin1String("REGION") ? QStringLiteral("constituency")
                                                                : QStringLiteral("place");
}

// A canonical list with the state "Kerala" and the hint "REGION" gives "Got it — Kerala. Which
// constituencies?". Otherwise the wording depends on the number of candidates.
QString OperatesCandidatesCard::heading() const
{
    const qsizetype n = m_candidates.candidates.size();
    if (m_candidates.isCanonical()) {
        const QString state = m_candidates.state.value_or(QString());
        if (!state.isEmpty())
            return QStringLiteral("Got it — %1. Which %2?").arg(state, noun());
        return QStringLiteral("Which %1?").arg(noun());
    }
    // Zero also takes this branch, which keeps first() below from being called on an empty list.
    if (n != 1)
        return QStringLiteral("I noticed you run %1 %2. Should I track each one for you?").arg(n).arg(noun());
    return QStringLiteral("I see %1. Is that your only %2?").arg(m_candidates.candidates.first().name, singularNoun());
}

// Chosen again means appended at the end: switching 0 off and on turns 0, 1, 2 into 1, 2, 0, which
// is also the order of saving.
void OperatesCandidatesCard::toggle(int index)
{
    if (m_saving || index < 0 || index >= m_candidates.candidates.size())
        return;
    if (m_selected.contains(index))
        m_selected.removeAll(index);
    else
        m_selected.append(index);
    refresh();
}

void OperatesCandidatesCard::dismiss()
{
    if (!m_saving && m_onDismiss)
        m_onDismiss();
}

void OperatesCandidatesCard::commit()
{
    if (m_saving || m_selected.isEmpty())
        return;
    // Set before the task starts, so a second press can't launch another save.
    m_saving = true;
    m_error.reset();
    refresh();
    detachTask(addSelected(), this, "operates candidates add");
}

QCoro::Task<void> OperatesCandidatesCard::addSelected()
{
    // The card may be deleted while a save is awaited. The locals below live in the coroutine, and
    // `self` tells whether members may still be touched.
    QPointer<OperatesCandidatesCard> self(this);
    const QList<int> order = m_selected;
    const QString hint = m_candidates.categoryHint;
    const AddOperates add = m_addOperates;
    for (const int index : order) {
        // Already saved by an earlier try. If 0, 1, 2 are chosen and 1 fails, the next try skips 0
        // and goes on with 1.
        if (m_added.contains(index))
            continue;
        bool failed = false;
        try {
            QCoro::Task<void> adding = add(m_candidates.candidates.at(index), hint);
            co_await std::move(adding);
        } catch (const std::exception &) {
            // Only noted here, so that the check of `self` comes first for both outcomes.
            failed = true;
        }
        if (!self)
            co_return;
        if (failed) {
            // Cleared before refresh(), which reads it to give the buttons their handlers back.
            // Candidates after the failed one aren't attempted in this run.
            m_saving = false;
            m_error = QStringLiteral("Sorry — couldn't save those. Try again?");
            refresh();
            co_return;
        }
        m_added.insert(index);
    }
    // Saving stays set: the page removes the card.
    if (m_onDone)
        m_onDone();
}

// Derives what the widgets show from m_selected, m_saving and m_error, so call it after changing
// any of them.
void OperatesCandidatesCard::refresh()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChosen(m_selected.contains(i));
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    m_track->setText(m_saving ? kOperatesSavingLabel : kOperatesTrackLabel);
    // An empty function takes the press handler away while a save runs or nothing is chosen;
    // commit() checks the same conditions itself.
    m_track->setOnPressed(m_saving || m_selected.isEmpty() ? std::function<void()>() : [this] { commit(); });
    m_later->setOnPressed(m_saving ? std::function<void()>() : [this] { dismiss(); });
}
