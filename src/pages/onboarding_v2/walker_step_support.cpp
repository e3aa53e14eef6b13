/*
 * Carries a setup-walk page from its first read of the walk to its return to the walker.
 * loadOwnStep wraps readOwnStep with loading and error state; readOwnStep fetches the state, sends
 * the page away if the walk stands on another module, and otherwise hands the state to the page.
 * The coroutines watch the page through a QPointer and check it again after each await, since it
 * can be destroyed while they are suspended.
 */
#include "pages/onboarding_v2/walker_step_support.h"

#include "services/navigator.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "utils/exception_text.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QObject>
#include <QTimer>

namespace walkerstep {

namespace {
constexpr qsizetype kFailureTextLimit = 200;
} // namespace

bool isInsideWalk(const QString &routePath)
{
    return routePath.startsWith(QLatin1String("/onboarding/"));
}

// Without a current substep this is false, so the page stays and its `apply` must cope with a
// state that has none.
bool belongsElsewhere(const WalkerState &state, QStringView moduleId)
{
    return state.currentSubstep && state.currentSubstep->moduleId != moduleId;
}

void go(const QString &location, const QVariant &extra)
{
    if (Navigator *navigator = Navigator::current())
        navigator->go(location, extra);
}

void goAfterFrame(QObject *page, const QString &location, const QVariant &extra)
{
    // The page is the timer's context: a page destroyed before the frame
    // ends drops the move with it.
    QTimer::singleShot(0, page, [location, extra] { go(location, extra); });
}

// Exactly 200 characters pass unchanged; 201 become the first 200 plus an ellipsis.
QString failureText(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    if (text.size() > kFailureTextLimit)
        text = text.left(kFailureTextLimit) + QChar(0x2026);
    return text;
}

QString failureText(const std::exception_ptr &error)
{
    QString text = exceptionText(error);
    if (text.size() > kFailureTextLimit)
        text = text.left(kFailureTextLimit) + QChar(0x2026);
    return text;
}

QJsonObject substepConfig(const WalkerState &state)
{
    return state.currentSubstep ? state.currentSubstep->config : QJsonObject {};
}

QCoro::Task<StepRead> readOwnStep(QObject *page, std::shared_ptr<OnboardingWalkerApi> api, QString moduleId,
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the callback's own parameter
    std::function<void(const WalkerState &)> apply, OnboardingProgressStrip *progress)
{
    const QPointer<QObject> self(page);
    const QPointer<OnboardingProgressStrip> strip(progress);
    StepRead read;
    try {
        const WalkerState state = co_await api->getState();
        if (!self)
            co_return read;
        // Tested before `apply`, so a page never takes in another module's state. `show` stays
        // false, which keeps loadOwnStep from redrawing a page about to be left.
        if (belongsElsewhere(state, moduleId)) {
            goAfterFrame(page, QString::fromLatin1(kWalkerRoute));
            co_return read;
        }
        apply(state);
        if (strip)
            strip->setProgress(state.progress);
    } catch (const std::exception &error) {
        if (!self)
            co_return read;
        read.failure = failureText(error);
    }
    read.show = true;
    co_return read;
}

QCoro::Task<void> loadOwnStep(StepLoad *load, std::function<void()> rebuild, QObject *page,
    std::shared_ptr<OnboardingWalkerApi> api, QString moduleId,
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the callback's own parameter
    std::function<void(const WalkerState &)> apply, OnboardingProgressStrip *progress)
{
    load->loading = true;
    load->error.reset();
    rebuild();
    QCoro::Task<StepRead> reading = readOwnStep(page, std::move(api), std::move(moduleId), std::move(apply), progress);
    const StepRead read = co_await reading;
    // `load` and `rebuild` may belong to a page that is gone, so neither is touched unless the
    // read says to show.
    if (!read.show)
        co_return;
    load->error = read.failure;
    load->loading = false;
    rebuild();
}

// Whether the page is inside the walk is settled when the timer starts, not when it fires. Outside
// the walk the timer still runs, but firing does nothing.
void returnToWalkerAfter(KitTimer &timer, std::chrono::milliseconds delay, QObject *page, const QString &routePath)
{
    const QPointer<QObject> self(page);
    timer.start(delay, [self, insideWalk = isInsideWalk(routePath)] {
        if (self && insideWalk)
            go(QString::fromLatin1(kWalkerRoute));
    });
}

// `api` is a plain pointer that the coroutine does not keep alive; the caller must do so until the
// step back is over.
QCoro::Task<void> stepBack(QObject *page, const OnboardingWalkerApi *api)
{
    const QPointer<QObject> self(page);
    try {
        QCoro::Task<bool> going = api->goBack();
        co_await std::move(going);
    } catch (...) {
        // The walker reads the state again whatever the service answered.
    }
    if (self)
        go(QString::fromLatin1(kWalkerRoute));
}

} // namespace walkerstep
