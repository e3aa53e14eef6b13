#pragma once

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// Moves of advertising money under a standing rule: budgets shifted between
// ad sets or campaigns, or one ad set's daily budget changed. The amounts
// shown are the payload's; approving sends no amounts.
QWidget *buildBudgetShiftContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
QWidget *buildAdSpendChangeContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
