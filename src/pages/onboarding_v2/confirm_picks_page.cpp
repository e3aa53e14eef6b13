/*
 * Carries the shared flow of a confirm step: read the walk, show the proposals, then send the
 * picks or a skip. Derived pages supply bootstrap() and rebuild(), and the rest meets in three
 * pieces of state: the load record, the kept ids and the saving flag. Reading and sending both
 * call rebuild() when their state changes, and a derived rebuild() can use viewOf(),
 * startRebuild() and the add methods to draw what that state calls for.
 */
#include "pages/onboarding_v2/confirm_picks_page.h"

#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "services/notice_sink.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/ui/button.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QVBoxLayout>
#include <utility>

// Neither bootstrap() nor rebuild() is called here, because both are pure virtual and the derived
// part doesn't exist yet. The task names are copied as bare pointers, so the strings must outlive
// the page.
ConfirmPicksPage::ConfirmPicksPage(
    DioClient &http, QString module, QString cardPrefix, QString defaultTitle, TaskNames names, QWidget *parent)
    : QWidget(parent)
    , m_api(std::make_shared<OnboardingWalkerApi>(http))
    , m_tweens(new KeyedTweens(this))
    , m_title(std::move(defaultTitle))
    , m_module(std::move(module))
    , m_cardPrefix(std::move(cardPrefix))
    , m_names(names)
{
    m_frame = stepframe::withProgress(this, m_api);
}

ConfirmPicksPage::~ConfirmPicksPage() = default;

void ConfirmPicksPage::retry()
{
    detachTask(bootstrap(), this, m_names.load);
}

// Changes m_kept and the cards already on the page, without a rebuild.
void ConfirmPicksPage::toggleProposal(const QString &id)
{
    confirmviews::toggleTick(this, m_cardPrefix, m_kept, id);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the callback's own parameter
QCoro::Task<void> ConfirmPicksPage::load(std::function<void(const WalkerState &)> apply)
{
    QCoro::Task<void> loading = walkerstep::loadOwnStep(
        &m_load, [this] { rebuild(); }, this, m_api, m_module, std::move(apply), m_frame->progress);
    co_await loading;
}

void ConfirmPicksPage::sendPicks(QJsonObject answer)
{
    if (m_saving || m_load.loading)
        return;
    detachTask(commit(std::move(answer), QStringLiteral("Couldn't save your picks. Try again.")), this, m_names.commit);
}

// The order of the tests decides. A running read wins over an error still stored, and an error
// counts only when nothing is loaded: with an error but earlier proposals to show, the result is
// the list.
ConfirmPicksPage::View ConfirmPicksPage::viewOf(bool nothingLoaded, bool nothingShown) const
{
    if (m_load.loading)
        return View::loading;
    if (m_load.error && nothingLoaded)
        return View::error;
    if (nothingShown)
        return View::empty;
    return View::list;
}

QVBoxLayout *ConfirmPicksPage::startRebuild(View view, const QString &failureHeading)
{
    QVBoxLayout *column = m_frame->column;
    stepframe::clear(column);
    if (view != View::loading && view != View::error)
        return column;
    // An empty failure selects the skeleton, so an error is passed on only for the error view.
    confirmviews::addLoadState(
        column, view == View::error ? m_load.error : std::nullopt, failureHeading, [this] { retry(); });
    return nullptr;
}

void ConfirmPicksPage::addEmptyView(
    QVBoxLayout *column, const QString &heading, const QString &line, const QString &continueLabel, QWidget *extra)
{
    const confirmviews::EmptyView empty = confirmviews::emptyView(heading, line);
    if (extra)
        empty.layout->addWidget(extra, 0, Qt::AlignHCenter);
    empty.layout->addWidget(confirmviews::continueButton(
                                continueLabel, m_saving ? std::function<void()>() : [this] { onSkip(); }),
        0, Qt::AlignHCenter);
    column->addWidget(empty.view);
}

// The card's object name must be set before this call, since it becomes the key of the tint. The
// same name lets toggleProposal() find the card.
void ConfirmPicksPage::addCard(QVBoxLayout *column, confirmviews::TickCard *card)
{
    card->easeTint(m_tweens, card->objectName());
    column->addWidget(card);
}

void ConfirmPicksPage::addFooter(QVBoxLayout *column, std::function<void()> onContinue)
{
    const bool enabled = !m_saving && !m_load.loading;
    column->addWidget(confirmviews::footer(
        m_saving, enabled ? std::move(onContinue) : nullptr, m_saving ? std::function<void()>() : [this] {
            onSkip();
        }).row);
}

// Unlike sendPicks(), this is held back by saving alone, so a step can be skipped while its read
// is still running.
void ConfirmPicksPage::onSkip()
{
    if (m_saving)
        return;
    detachTask(commit(confirmviews::skippedAnswer(), QStringLiteral("Couldn't skip. Try again.")), this, m_names.skip);
}

// The parameters are taken by value because the coroutine can outlast its caller.
QCoro::Task<void> ConfirmPicksPage::commit(QJsonObject answer, QString failureMessage)
{
    // On a failure what the user chose (and entered) stays for another try.
    QCoro::Task<walkerstep::Sent> sending = walkerstep::sendMarked(
        this, m_api, m_api->commitSubstep(answer, m_module, QStringLiteral("confirm")), [this](bool saving) {
            m_saving = saving;
            rebuild();
        });
    // Other outcomes pass without a toast.
    if (co_await sending == walkerstep::Sent::failed)
        NoticeSink::toast(ToastVariant::Error, failureMessage);
}
