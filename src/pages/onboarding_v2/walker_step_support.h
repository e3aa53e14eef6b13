#pragma once

#include "models/onboarding/walker_records.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <exception>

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

} // namespace walkerstep
