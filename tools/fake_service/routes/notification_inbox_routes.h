#pragma once

namespace fake {
class FakeService;

// The notification inbox: GET "/push-notification" (the feed, narrowed by
// "types"), and GET "/pending-actions" answering the review store's records
// by "status", "actionType", "threadId" and "platform", a "page" of "limit"
// at a time with its page count. Adds e-mail, sequence and calendar drafts
// to the store so every approvals filter has something to show, and takes
// the decisions on the reviews' reply drafts ("pa-review-…").
void installNotificationInboxRoutes(FakeService &service);
} // namespace fake
