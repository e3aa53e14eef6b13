#pragma once

#include "models/review.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// One page of the reviews list.
struct ReviewsListing
{
    QList<Review> items; // in the server's order
    std::optional<QString> nextCursor; // none when there is no further page
    qint64 totalApprox = 0;
    // The read failed (no answer, an error status, a body that is no object
    // or holds no list of reviews). The page is then as empty as above, and
    // a list shows the failure with Retry rather than "no reviews".
    bool failed = false;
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

// Customer reviews on the api host, over the client it is given. Replies carry no envelope. Nothing is thrown: a
// failure writes one "[ReviewsService] ..." debug line and gives an empty
// page (marked failed) or none.
class ReviewsService
{
public:
    explicit ReviewsService(DioClient &client)
        : m_client(&client)
    { }

    QCoro::Task<ReviewsListing> listReviews(ReviewsQuery query);
    QCoro::Task<std::optional<Review>> getReview(QString provider, QString reviewId);

private:
    DioClient &client() const;

    DioClient *m_client;
};
