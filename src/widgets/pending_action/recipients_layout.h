#pragma once

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// One message to many recipients: who gets it on which channel, ticks for
// approving some, "Approve all" for the list as shown, "Decline all".
QWidget *buildRecipientsContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
