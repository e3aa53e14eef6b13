#pragma once

#include "models/review.h"
#include "widgets/page/list_page.h"

// The customer reviews of the user's review platforms with the reply drafts
// the assistant prepared, by state (drafted first), a page of 20 at a time
// by the service's cursor; a row opens the review.
class ReviewsPage : public ListPage<Review>
{
    Q_OBJECT

public:
    // subjectId: the subject the user runs now (empty: all).
    ReviewsPage(const PageContext &context, QString subjectId = {}, QWidget *parent = nullptr);

    static QString rowTitle(const Review &review);
    static QString excerpt(const QString &body);
    // "/reviews/" + provider + "/" + the encoded review id.
    static QString detailLocation(const Review &review);

private:
    static Spec spec();
    static Rows rows(ReviewsPage *page, QString subjectId);
    QWidget *row(const Review &review) const;
};
