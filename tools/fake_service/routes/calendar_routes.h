#pragma once

#include <QDateTime>
#include <functional>

namespace fake {
class FakeService;

// The demo owner's calendar ("/events"): a month of active events around
// the current day, meetings, deadlines, posts and a yearly day. Installed
// after the session routes, whose two-event answer this replaces; failures
// come from the service's per-request faults. A test fixes "now", so its
// month is the same on every run.
void installCalendarRoutes(
    FakeService &service, std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });
} // namespace fake
