#pragma once

#include "models/review.h"
#include "widgets/page/list_page.h"

#include <memory>
#include <optional>

class ReviewFilterRow;

// What the reviews list is asked for besides its page.
struct ReviewFilters
{
    // "drafted", "replied", "new" or "all".
    QString state = QStringLiteral("drafted");
    // A provider wire word; none: all providers.
    std::optional<QString> provider;
    // 1 to 5; none: any rating.
    std::optional<int> rating;
};

// The customer reviews of the user's review platforms with the reply drafts
// the assistant prepared, filtered by state (drafted first), provider and
// rating through the chips' menus, a page of 20 at a time by the service's
// cursor; a row opens the review.
class ReviewsPage : public ListPage<Review>
{
    Q_OBJECT

public:
    // subjectId: the subject the user runs now (empty: all).
    ReviewsPage(const PageContext &context, QString subjectId = {}, QWidget *parent = nullptr);

    const ReviewFilters &filters() const { return *m_filters; }
    // Each stores a changed value, relabels its chip and loads the first
    // page again; the value already set does nothing.
    void setStateFilter(const QString &state);
    void setProviderFilter(const std::optional<QString> &provider);
    void setRatingFilter(std::optional<int> rating);

    // The chips' labels: the state's ("Drafted" for a word outside the
    // table), "All providers" or the provider's (the word itself when
    // unknown), "Any rating" or "<n>-star".
    static QString stateChipLabel(const QString &state);
    static QString providerChipLabel(const std::optional<QString> &provider);
    static QString ratingChipLabel(std::optional<int> rating);

    static QString rowTitle(const Review &review);
    static QString excerpt(const QString &body);
    // "/reviews/" + provider + "/" + the encoded review id.
    static std::optional<QString> detailLocation(const Review &review);

private:
    ReviewsPage(const PageContext &context, std::shared_ptr<ReviewFilters> filters, ReviewFilterRow *filterRow,
        QString subjectId, QWidget *parent);
    static Spec spec(const std::shared_ptr<ReviewFilters> &filters, ReviewFilterRow *filterRow);
    static Rows rows(ReviewsPage *page, std::shared_ptr<ReviewFilters> filters, QString subjectId);
    QWidget *row(const Review &review) const;
    void openMenu(int chip, QWidget *anchor);
    void filtersChanged();

    std::shared_ptr<ReviewFilters> m_filters;
    ReviewFilterRow *m_filterRow = nullptr;
};
