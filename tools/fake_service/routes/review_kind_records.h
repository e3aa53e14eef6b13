#pragma once

#include <QJsonObject>
#include <QList>

namespace fake {
class FakeService;

// The demo records of the review kinds with layouts of their own (posts to
// post by hand, e-mail replies, calendar answers, budget moves and
// rule-drafted messages), and the routes only they use: composing a rule's
// draft for a channel and the media a post offers for download.
QList<QJsonObject> reviewKindRecords();
void installReviewKindRoutes(FakeService &service);
} // namespace fake
