/*
 * Shows the proposed outcomes as tick cards and sends the chosen types, or a skip, to the walker
 * API. bootstrap() reads the step's proposals, ticks them all and has rebuild() draw whichever
 * view view() derives from the state. Ticking changes m_selected and m_all, and refreshTicks()
 * then updates the existing cards without rebuilding them. Picks and skips both pass through
 * send(), whose callback flips m_saving and redraws. Card object names link the widgets to
 * proposal positions, so rebuild() and refreshTicks() must agree on them.
 */
#include "pages/onboarding_v2/onboarding_achievement_page.h"

#include "models/onboarding/onboarding_json.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Named apart: the folder's sources are compiled in batches, where two
// pages' file-local pieces would otherwise meet.
namespace achievementview {

const QString kModule = QStringLiteral("achievement-proposal");
constexpr QRgb kGreen = 0xFF0F7B0F;
constexpr QRgb kOrange = 0xFFCA5D00;

// A 6 by 6 pixel filled circle; the colour is fixed at construction, so a changed confidence needs
// a new dot.
class ConfidenceDot : public QWidget
{
public:
    explicit ConfidenceDot(QColor color)
        : m_color(color)
    {
        setObjectName(QStringLiteral("confidence-dot"));
        setFixedSize(6, 6);
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace achievementview
} // namespace

OnboardingAchievementPage::OnboardingAchievementPage(DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_api(std::make_shared<OnboardingWalkerApi>(http))
{
    setObjectName(QStringLiteral("onboarding-achievement-page"));
    // Given no progress, the strip reads the walker state itself.
    m_frame = stepframe::withProgress(this, m_api);
    // The frame must exist by now, since rebuild() writes into its column. m_loading starts out
    // true, so this first pass draws the loading view before the request has begun.
    rebuild();
    detachTask(bootstrap(), this, "[OnboardingAchievement] load");
}

// Defaulted here and not in the header, where stepframe::Frame is only declared: the unique_ptr
// needs the complete type to delete it.
OnboardingAchievementPage::~OnboardingAchievementPage() = default;

QString OnboardingAchievementPage::masterSubtitle(int count)
{
    // One outcome reads "Do this for me.", two or three read "Do these for me.", and four or more
    // switch to "everything below". foundLine() changes at the same count, so keep the two
    // thresholds together.
    if (count >= 4)
        return QStringLiteral("Take everything below off my plate.");
    return count == 1 ? QStringLiteral("Do this for me.") : QStringLiteral("Do these for me.");
}

std::optional<QString> OnboardingAchievementPage::foundLine(int count)
{
    if (count >= 4)
        return std::nullopt;
    if (count == 1)
        return QStringLiteral(
            "I found the one outcome that matches your business exactly. This is the one worth starting with.");
    return QStringLiteral(
        "I found the outcomes that match your business exactly. These are the ones worth starting with.");
}

std::optional<QColor> OnboardingAchievementPage::confidenceColor(double confidence)
{
    // For example, 0.75 gives green, 0.74 gives orange, and 0 gives no dot at all.
    if (confidence <= 0)
        return std::nullopt;
    return QColor::fromRgba(confidence >= 0.75 ? achievementview::kGreen : achievementview::kOrange);
}

OnboardingAchievementPage::View OnboardingAchievementPage::view() const
{
    // The order of the tests matters: loading hides whatever was read before, and a load error
    // counts only while no proposals are held.
    if (m_loading)
        return View::loading;
    if (m_loadError && m_proposals.isEmpty())
        return View::error;
    if (m_proposals.isEmpty())
        return View::empty;
    return View::list;
}

bool OnboardingAchievementPage::canContinue() const
{
    return !m_loading && !m_saving && !m_selected.isEmpty();
}

QStringList OnboardingAchievementPage::picks() const
{
    // Follows the order of ticking, not the order on screen. With types a, b, a at positions 0 to
    // 2 and m_selected as [2, 1, 0], the result is [a, b], since the second a is dropped.
    QStringList picks;
    for (int index : m_selected) {
        const QString type = m_proposals.value(index).type;
        if (!type.isEmpty() && !picks.contains(type))
            picks.append(type);
    }
    return picks;
}

QCoro::Task<void> OnboardingAchievementPage::bootstrap()
{
    // Reset here as well as in the member defaults, because retry() runs this coroutine again
    // after an error or an empty answer.
    m_loading = true;
    m_loadError.reset();
    rebuild();
    QList<AchievementProposalEntry> proposals;
    // Compared like every other step: an empty list must not skip a step
    // the walk is not on, or a skip nobody saw would be sent.
    QCoro::Task<walkerstep::StepRead> reading
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a closure beside a coroutine
        = walkerstep::readOwnStep(this, m_api, achievementview::kModule, [&proposals](const WalkerState &state) {
              proposals
                  = onboardingjson::lenientRecords(walkerstep::substepConfig(state).value(QStringLiteral("proposals")),
                      &AchievementProposalEntry::fromJson);
          });
    // The closure writes into the local list by reference; that list lives in this coroutine's
    // frame, which stays suspended here until the read is over. The members are filled later, once
    // the result is known to be for showing.
    const walkerstep::StepRead read = co_await reading;
    // Returns before any member is touched, so the view isn't changed by a read that is not to be
    // shown.
    if (!read.show)
        co_return;
    m_loading = false;
    if (read.failure) {
        m_loadError = read.failure;
        rebuild();
        co_return;
    }
    m_proposals = proposals;
    // Everything starts ticked: three proposals give [0, 1, 2] with m_all true, while an empty
    // list leaves both clear.
    m_selected.clear();
    for (int i = 0; i < proposals.size(); ++i)
        m_selected.append(i);
    m_all = !proposals.isEmpty();
    // Drawn before the automatic skip goes out, so the empty view is already in place if that
    // request fails.
    rebuild();
    if (proposals.isEmpty())
        co_await skipAchievement();
}

void OnboardingAchievementPage::retry()
{
    // A reload during a running send would swap the proposals and the view under it.
    if (m_saving)
        return;
    detachTask(bootstrap(), this, "[OnboardingAchievement] load");
}

void OnboardingAchievementPage::skipStep()
{
    detachTask(skipAchievement(), this, "[OnboardingAchievement] skip");
}

QCoro::Task<void> OnboardingAchievementPage::skipAchievement()
{
    // The automatic skip and the empty view's Continue both arrive here, so this check keeps a
    // second skip from starting beside the first.
    if (m_saving)
        co_return;
    // The empty view stays with Continue and Try again, so a failing skip
    // never loops back through the walker.
    QCoro::Task<void> sending = send(m_api->commitAchievementSkip());
    co_await sending;
}

void OnboardingAchievementPage::onContinue()
{
    if (!canContinue())
        return;
    // canContinue() counts ticks while picks() collects types, so ticks on outcomes with an empty
    // type alone send nothing.
    const QStringList chosen = picks();
    if (chosen.isEmpty())
        return;
    detachTask(send(m_api->commitAchievementPicks(chosen)), this, "[OnboardingAchievement] commit");
}

QCoro::Task<void> OnboardingAchievementPage::send(QCoro::Task<void> sending)
{
    // The callback's true marks the start of saving and clears the old error line; false ends it
    // and raises the line. Each call redraws, as the button's text and action depend on m_saving.
    QCoro::Task<walkerstep::Sent> sent = walkerstep::sendMarked(this, m_api, std::move(sending), [this](bool saving) {
        m_saving = saving;
        m_commitFailed = !saving;
        rebuild();
    });
    co_await sent;
}

void OnboardingAchievementPage::toggleProposal(int index, std::optional<bool> ticked)
{
    if (index < 0 || index >= m_proposals.size())
        return;
    // A missing value counts as unticked. With three outcomes, unticking 1 turns [0, 1, 2] into
    // [0, 2] and clears m_all; ticking it again gives [0, 2, 1] and sets m_all, so its type is now
    // sent last.
    if (ticked.value_or(false)) {
        if (!m_selected.contains(index))
            m_selected.append(index);
    } else {
        m_selected.removeAll(index);
        m_all = false;
    }
    if (m_selected.size() == m_proposals.size() && !m_proposals.isEmpty())
        m_all = true;
    refreshTicks();
}

void OnboardingAchievementPage::toggleChiefOfStaff(std::optional<bool> ticked)
{
    // The master row replaces the selection outright: on gives every position in list order, off
    // gives none, whatever was ticked singly before.
    m_all = ticked.value_or(false);
    m_selected.clear();
    if (m_all) {
        for (int i = 0; i < m_proposals.size(); ++i)
            m_selected.append(i);
    }
    refreshTicks();
}

void OnboardingAchievementPage::refreshTicks()
{
    for (auto *card : confirmviews::tickCards(this)) {
        const QString name = card->objectName();
        // The prefix "outcome-" is 8 characters long, so mid(8) of "outcome-12" leaves "12", the
        // position in m_proposals.
        if (name == QLatin1String("chief-of-staff"))
            card->setTicked(m_all);
        else if (name.startsWith(QLatin1String("outcome-")))
            card->setTicked(m_selected.contains(name.mid(8).toInt()));
    }
    refreshFooter();
}

void OnboardingAchievementPage::refreshFooter()
{
    // Both pointers are null outside the list view. The hint also stays hidden while saving, when
    // canContinue() is false for a reason other than missing ticks.
    if (m_hint)
        m_hint->setVisible(!canContinue() && !m_saving);
    if (m_continue) {
        if (canContinue())
            m_continue->setOnPressed([this] { onContinue(); });
        else
            m_continue->setOnPressed({});
    }
}

void OnboardingAchievementPage::rebuild()
{
    QVBoxLayout *column = m_frame->column;
    // Dropped before the column is cleared, so that refreshFooter() can't reach removed widgets;
    // the list view alone sets them again.
    m_hint = nullptr;
    m_continue = nullptr;
    stepframe::clear(column);
    switch (view()) {
    case View::loading:
    case View::error:
        confirmviews::addLoadState(column, view() == View::error ? m_loadError : std::nullopt,
            QStringLiteral("We couldn't load the outcomes we'd pitch to you."), [this] { retry(); });
        return;
    case View::empty: {
        const confirmviews::EmptyView empty
            = confirmviews::emptyView(QStringLiteral("I'll line up your outcomes as I get to know you."),
                QStringLiteral("Nothing to pick just yet. I'll keep learning from your accounts and the research, and "
                               "surface outcomes on your dashboard as they take shape."));
        auto *buttons = new QWidget;
        auto *row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 8, 0, 0);
        row->addStretch(1);
        // While the skip is on its way, both buttons lose their action and Continue reads
        // "Saving…"; the redraw after a failure gives them back.
        row->addWidget(confirmviews::continueButton(
            m_saving ? QStringLiteral("Saving…") : QStringLiteral("Continue"),
            m_saving ? std::function<void()>() : [this] { skipStep(); }));
        auto *again = new TextActionButton(
            QStringLiteral("Try again"), m_saving ? std::function<void()>() : [this] { retry(); });
        again->setObjectName(QStringLiteral("try-again"));
        row->addWidget(again);
        row->addStretch(1);
        empty.layout->addWidget(buttons);
        column->addWidget(empty.view);
        return;
    }
    case View::list:
        break;
    }
    column->addWidget(confirmviews::hero(QStringLiteral("Pick what you want me to work on for you"),
        QStringLiteral("Tick what you want off your plate. If it's all of it, tap \"Be my Chief of Staff\" up top.")));
    const int count = int(m_proposals.size());
    if (const std::optional<QString> found = foundLine(count))
        column->addWidget(confirmviews::bodyLine(*found, QStringLiteral("found-line")));
    // The closure reads m_all at the moment of the press. That matters because refreshTicks()
    // changes the state without building new cards; a value captured here would go stale.
    auto *master = new confirmviews::TickCard(m_all, false, [this] { toggleChiefOfStaff(!m_all); });
    master->setObjectName(QStringLiteral("chief-of-staff"));
    auto *masterTitle = new ElegantLabel(QStringLiteral("Be my Chief of Staff"));
    masterTitle->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(700));
    master->body()->addWidget(masterTitle);
    master->body()->addWidget(confirmviews::bodyLine(masterSubtitle(count), QStringLiteral("master-subtitle")));
    column->addWidget(master);
    for (int i = 0; i < count; ++i) {
        const AchievementProposalEntry &entry = m_proposals.at(i);
        auto *card = new confirmviews::TickCard(
            m_selected.contains(i), false, [this, i] { toggleProposal(i, !m_selected.contains(i)); });
        card->setObjectName(QStringLiteral("outcome-%1").arg(i));
        auto [top, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
        row->addWidget(confirmviews::cardTitle(entry.title), 1);
        if (const std::optional<QColor> dot = confidenceColor(entry.confidence))
            row->addWidget(new achievementview::ConfidenceDot(*dot), 0, Qt::AlignVCenter);
        card->body()->addWidget(top);
        if (!entry.rationale.isEmpty())
            card->body()->addWidget(confirmviews::bodyLine(entry.rationale, QStringLiteral("rationale")));
        column->addWidget(card);
    }
    if (m_commitFailed)
        column->addWidget(confirmviews::errorLine(
            QStringLiteral("Couldn't save your picks. Try again in a moment."), QStringLiteral("save-error")));
    const confirmviews::FooterRow footer = confirmviews::footerRow();
    m_hint = confirmviews::bodyLine(QStringLiteral("Pick at least one to continue."), QStringLiteral("hint"));
    footer.layout->addWidget(m_hint);
    PrimaryButton *primary
        = confirmviews::continueButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Continue"));
    primary->setHeight(44);
    primary->setBorderRadius(8);
    primary->setDisabledColor(QColor::fromRgba(0xFFCCCCCC));
    m_continue = primary;
    footer.layout->addWidget(primary);
    column->addWidget(footer.row);
    // Gives the new button its action and sets the hint's visibility, which the code above leaves
    // open.
    refreshFooter();
}
