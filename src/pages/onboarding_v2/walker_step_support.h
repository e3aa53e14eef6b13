#pragma once

#include "models/onboarding/walker_records.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class KitTimer;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QObject;

// What every page of the setup walk does the same way: where the walker
// lives, whether a page was opened inside the walk, whether the walk's
// current substep is the page's own, and moving on only while the page is
// still there.
namespace walkerstep {

inline constexpr char kWalkerRoute[] = "/onboarding/walker";

// Pages routed both inside the walk ("/onboarding/…") and on their own
// ("/_dev/…") show Back and return to the walker only inside it.
bool isInsideWalk(const QString &routePath);

// True when the walk stands on a substep of another module. A page opened
// for a module the walk has left (a stale location, a lab jump) goes back to
// the walker instead of showing, or committing, anything.
bool belongsElsewhere(const WalkerState &state, QStringView moduleId);

// Replaces the location after the current frame, and not at all when the
// page is gone by then.
void goAfterFrame(QObject *page, const QString &location, const QVariant &extra = {});
// The same at once (still only through the installed navigator).
void go(const QString &location, const QVariant &extra = {});

// A failure's text for an error line on a page: the message, cut to 200
// characters so a shape error does not pour a whole reply onto the screen.
QString failureText(const std::exception &error);
QString failureText(const std::exception_ptr &error);

// How a step page's first read of the walk ended.
struct StepRead
{
    // False when the page went meanwhile, or when the walk stands on another
    // module and the page is on its way back to the walker: nothing to show.
    bool show = false;
    // The failure of the read, or of the page's reading of it, for the
    // page's error view.
    std::optional<QString> failure;
};

// Reads the walk for the step page of `moduleId`: `apply` takes the state
// while the page is there and the walk stands on its module, and the
// progress strip (when there is one) then shows the walk's progress. A
// failure of the read or of `apply` comes back as its text; `api` is held
// until the read is over.
QCoro::Task<StepRead> readOwnStep(QObject *page, std::shared_ptr<OnboardingWalkerApi> api, QString moduleId,
    std::function<void(const WalkerState &)> apply, OnboardingProgressStrip *progress = nullptr);

// A step page's first read as the page shows it: loading until the read
// is back, then the read's failure, if it failed.
struct StepLoad
{
    bool loading = true;
    std::optional<QString> error;
};

// readOwnStep with the page's look around it: `load` goes back to loading
// and `rebuild` shows that; once the read is back and the page is to show
// it, `load` takes its failure and `rebuild` runs again. With nothing to
// show, `load` is left alone (the page may be gone).
QCoro::Task<void> loadOwnStep(StepLoad *load, std::function<void()> rebuild, QObject *page,
    std::shared_ptr<OnboardingWalkerApi> api, QString moduleId, std::function<void(const WalkerState &)> apply,
    OnboardingProgressStrip *progress = nullptr);

// Goes back to the walker when `timer` fires, if the page is still there and
// `routePath` (the page's) is inside the walk.
void returnToWalkerAfter(KitTimer &timer, std::chrono::milliseconds delay, QObject *page, const QString &routePath);

// Steps the walk back, then goes to the walker whatever the service answered
// (the walker reads the state again); nowhere once the page is gone.
QCoro::Task<void> stepBack(QObject *page, const OnboardingWalkerApi *api);

// The config of the substep the walk stands on; empty without one.
QJsonObject substepConfig(const WalkerState &state);

// How a step's answer went.
enum class Sent { backToWalker, failed, pageGone };

// Awaits a step's answer on its way (`sending`, a call of `api`, held until
// it is over) and, once it went through, goes back to the walker. `failed`
// only while the page is still there: it then shows the failure and keeps
// what the user entered for another try.
template<typename Answer>
QCoro::Task<Sent> sendThenReturn(QObject *page, std::shared_ptr<OnboardingWalkerApi> api, QCoro::Task<Answer> sending)
{
    const QPointer<QObject> self(page);
    const std::shared_ptr<OnboardingWalkerApi> held = std::move(api);
    try {
        co_await sending;
    } catch (const std::exception &) {
        co_return self ? Sent::failed : Sent::pageGone;
    }
    if (!self)
        co_return Sent::pageGone;
    go(QString::fromLatin1(kWalkerRoute));
    co_return Sent::backToWalker;
}

// sendThenReturn for a page that shows it is saving: `markSaving(true)`
// once the answer is on its way, `markSaving(false)` when it failed while
// the page is there.
template<typename Answer>
QCoro::Task<Sent> sendMarked(QObject *page, std::shared_ptr<OnboardingWalkerApi> api, QCoro::Task<Answer> sending,
    std::function<void(bool)> markSaving)
{
    markSaving(true);
    // Named before it is awaited: GCC 12 miscompiles a co_await straight
    // on a call that takes a task and a shared_ptr by value.
    QCoro::Task<Sent> sent = sendThenReturn(page, std::move(api), std::move(sending));
    const Sent result = co_await sent;
    if (result == Sent::failed)
        markSaving(false);
    co_return result;
}

} // namespace walkerstep
