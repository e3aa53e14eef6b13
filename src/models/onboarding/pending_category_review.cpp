/*
 * Builds one category question from a JSON entry, or gives none when the entry cannot be used.
 */
#include "models/onboarding/pending_category_review.h"

#include "utils/json_reader.h"

std::optional<PendingCategoryReview> PendingCategoryReview::fromJson(const QJsonObject &json)
{
    // The try covers all the reads, so even a "reasoning" of the wrong type drops the entry.
    try {
        const std::optional<QString> goalId = json::optString(json, QStringLiteral("goalId"));
        const std::optional<QString> category = json::optString(json, QStringLiteral("category"));
        if (!goalId || !category)
            return std::nullopt;
        PendingCategoryReview review;
        review.goalId = *goalId;
        review.category = category->toUpper();
        review.goalName = json::optString(json, QStringLiteral("goalName")).value_or(QString()).trimmed();
        // Tested after the trimming, so a name of spaces alone takes the fallback too.
        if (review.goalName.isEmpty())
            review.goalName = QStringLiteral("this Goal");
        review.confidence = json::optNumber(json, QStringLiteral("confidence")).value_or(0);
        review.reasoning = json::optString(json, QStringLiteral("reasoning"));
        return review;
    } catch (const JsonShapeError &) {
        return std::nullopt;
    }
}
