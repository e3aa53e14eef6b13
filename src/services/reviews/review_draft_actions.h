#pragma once

#include "models/review.h"

#include <QCoroTask>
#include <QString>
#include <stdexcept>

// The review detail page's reads and the three decisions on a review's reply
// draft. Every id goes into the path as one encoded segment; one that cannot
// be a segment ("", "." or "..") fails before anything is sent.
namespace reviewdraft {

// A review the service does not have.
class ReviewNotFound : public std::runtime_error
{
public:
    ReviewNotFound()
        : std::runtime_error("Review not found.")
    { }
};

// One page of the reviews list for the state (and the provider and rating
// when given), "limit" 20, after the cursor when one is given. Unlike the list service it throws on a failed request
// or a reply with no "items" list: a failure is never an empty list.
struct ReviewsPageReply
{
    QList<Review> items;
    std::optional<QString> nextCursor;
};
QCoro::Task<ReviewsPageReply> listReviews(QString state, QString subjectId, std::optional<QString> cursor,
    std::optional<QString> provider = std::nullopt, std::optional<int> rating = std::nullopt);

// Throws ReviewNotFound for a 404 or a body that is not a review, and the
// request's failure otherwise.
QCoro::Task<Review> fetchReview(QString provider, QString reviewId);
// Posts {"draftText": text} exactly as given.
QCoro::Task<void> approve(QString pendingActionId, QString text);
// Posts {"rejectionReason": "operator_skip"}.
QCoro::Task<void> skip(QString pendingActionId);
QCoro::Task<void> regenerate(QString pendingActionId);

// "Google review", "App Store review", "Play Store review", else "Review".
QString providerLabel(const QString &provider);
// "Google Business", "App Store", "Play Store", else the word itself.
QString providerDisplayName(const QString &provider);

} // namespace reviewdraft
