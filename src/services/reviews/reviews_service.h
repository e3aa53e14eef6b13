#pragma once

#include "models/review.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// One page of the reviews list.
struct ReviewsListing
{
    QList<Review> items; // in the server's order
    std::optional<QString> nextCursor; // none when there is no further page
    qint64 totalApprox = 0;
};

// The filter of the reviews list; texts left empty and a rating left out
// are not sent.
struct ReviewsQuery
{
    QString state; // "drafted", "replied", "new" or "all"; always sent
    QString provider;
    std::optional<int> rating;
    QString subjectId;
    QString cursor;
};

// Customer reviews on the api host. No state: the operations are static
// over the shared client. Replies carry no envelope. Nothing is thrown: a
// failure writes one "[ReviewsService] ..." debug line and gives an empty
// page or none.
class ReviewsService
{
public:
    static QCoro::Task<ReviewsListing> listReviews(ReviewsQuery query);
    static QCoro::Task<std::optional<Review>> getReview(QString provider, QString reviewId);
};
