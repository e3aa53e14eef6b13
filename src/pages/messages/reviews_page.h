#pragma once

#include "models/review.h"
#include "models/screen_snapshot.h"
#include "widgets/page/list_page.h"

#include <memory>
#include <optional>

class ReviewFilterRow;
class ScreenContextRegistrar;

// What the reviews list is asked for besides its page.
struct ReviewFilters
{
    // "drafted", "replied", "new" or "all".
    QString state = QStringLiteral("drafted");
    // A provider wire word; none: all providers.
    std::optional<QString> provider;
    // 1 to 5; none: any rating.
    std::optional<int> rating;
    // The subject the user runs now; none: the whole workspace.
    std::optional<QString> subjectId;
};

// The customer reviews of the user's review platforms with the reply drafts
// the assistant prepared, filtered by state (drafted first), provider and
// rating through the chips' menus, a page of 20 at a time by the service's
// cursor, for the subject the scope holds (a switch of subject loads the
// list again); a row opens the review. The assistant is told the reviews
// loaded ("reviews.list").
class ReviewsPage : public ListPage<Review>
{
    Q_OBJECT

public:
    // The next page is asked once the user is this close to the end (px).
    static constexpr int kLoadMoreWithin = 200;

    explicit ReviewsPage(const PageContext &context, QWidget *parent = nullptr);
    ~ReviewsPage() override;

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
    // One review as the assistant reads it: "id", "provider", "rating",
    // "title" (when not blank), "author" (when present), "subject" (when
    // not empty) and "state".
    static QJsonObject serialize(const Review &review);
    // "12 reviews · 3 drafted, 5 replied"; "12 reviews" with neither.
    static QString snapshotSummary(const QList<Review> &reviews);

protected:
    // The reload icon is drawn in the theme's colour: the theme's palette
    // change draws it again in the new one.
    void changeEvent(QEvent *event) override;

private:
    ReviewsPage(const PageContext &context, std::shared_ptr<ReviewFilters> filters, ReviewFilterRow *filterRow,
        QWidget *parent);
    static Spec spec(const std::shared_ptr<ReviewFilters> &filters, ReviewFilterRow *filterRow);
    static Rows rows(ReviewsPage *page, std::shared_ptr<ReviewFilters> filters, DioClient &http);
    // The scope's subject changed: the list for the new one.
    void followScope();
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;
    QWidget *row(const Review &review) const;
    void openMenu(int chip, QWidget *anchor);
    void filtersChanged();
    void drawReloadIcon();

    std::shared_ptr<ReviewFilters> m_filters;
    ReviewFilterRow *m_filterRow = nullptr;
    QAction *m_reload = nullptr;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
