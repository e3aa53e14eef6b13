#pragma once

#include <QString>

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// The calendar decisions: an event to create, change or cancel; two events
// that clash; an invitation to answer. Times are shown as the service sent
// them. Only the workspace's owner gets the buttons; anyone else is told the
// draft waits for them.
QWidget *buildCalendarEventChangeContent(
    const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &actionType);
QWidget *buildCalendarConflictContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
QWidget *buildCalendarInvitationContent(
    const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &actionType);
