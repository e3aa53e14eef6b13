#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// A goal category the service inferred and wants the user to confirm, read
// from one "categoryInferences" entry of a substep commit answer.
struct PendingCategoryReview
{
    QString goalId;
    QString goalName; // trimmed; "this Goal" when missing or empty
    QString category; // upper-cased
    double confidence = 0; // as sent, not clamped
    std::optional<QString> reasoning;

    // None without a goal id or category, or when a key has the wrong JSON
    // type: that entry is not asked about, the others still are.
    static std::optional<PendingCategoryReview> fromJson(const QJsonObject &json);
    bool operator==(const PendingCategoryReview &) const = default;
};
