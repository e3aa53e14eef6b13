#include "pages/messages/reviews_page.h"

#include "services/reviews/review_draft_actions.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr char32_t kReviewGlyph = 0xE191;

ElegantTone rowTone(qint64 rating)
{
    if (rating <= 0)
        return ElegantTone::Neutral;
    if (rating <= 2)
        return ElegantTone::Critical;
    return rating == 3 ? ElegantTone::Neutral : ElegantTone::Success;
}

QString providerListLabel(const QString &provider)
{
    if (provider == QLatin1String("google_business_profile"))
        return QStringLiteral("Google Business Profile");
    if (provider == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store");
    if (provider == QLatin1String("google_play_console"))
        return QStringLiteral("Play Store");
    return {};
}

QWidget *emptyFor(const QString &state)
{
    if (state == QLatin1String("drafted"))
        return new ElegantEmptyState(kReviewGlyph, QStringLiteral("No drafts waiting on you"),
            QStringLiteral("I'll line one up here the moment a review needs your sign-off."));
    if (state == QLatin1String("replied"))
        return new ElegantEmptyState(kReviewGlyph, QStringLiteral("No replies sent yet"),
            QStringLiteral("Once you approve a reply, it shows up here."));
    if (state == QLatin1String("new"))
        return new ElegantEmptyState(kReviewGlyph, QStringLiteral("No new reviews"),
            QStringLiteral("Quiet on the review front — I'll surface the next one as soon as it lands."));
    return new ElegantEmptyState(kReviewGlyph, QStringLiteral("No reviews this week"));
}

} // namespace

ReviewsPage::ReviewsPage(const PageContext &context, QString subjectId, QWidget *parent)
    : ListPage<Review>(context, spec(), rows(this, std::move(subjectId)), parent)
{
    setObjectName(QStringLiteral("reviewsPage"));
}

ListPageBase::Spec ReviewsPage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("Reviews");
    spec.filters = { { QStringLiteral("drafted"), QStringLiteral("Drafted") },
        { QStringLiteral("replied"), QStringLiteral("Replied") }, { QStringLiteral("new"), QStringLiteral("New") },
        { QStringLiteral("all"), QStringLiteral("All") } };
    spec.intro = new PageIntroCard(QStringLiteral("reviews"), QStringLiteral("Saying"),
        QStringLiteral("Every review that landed on your Google listing, App Store page, or Play Store page — and the "
                       "replies I have drafted for you."),
        QStringLiteral("What are people"),
        QStringLiteral("a 2-star review on your Whitefield Branch mentioning slow service this Sunday."));
    spec.empty = [](const ListQuery &query) { return emptyFor(query.filter); };
    return spec;
}

ListPage<Review>::Rows ReviewsPage::rows(ReviewsPage *page, QString subjectId)
{
    Rows rows;
    rows.pageSize = 20;
    // The list asks by page number; the service pages by cursor: the cursor
    // each page after the first is asked with, kept with the fetch (the
    // first page is asked while the page is still being built).
    auto cursors = std::make_shared<QHash<qint64, QString>>();
    // clang-tidy 16 takes a closure beside a coroutine for one.
    rows.fetch
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [cursors, subjectId](PaginationParams params, ListQuery query) -> QCoro::Task<PaginatedResponse<Review>> {
        if (params.page == 1)
            cursors->clear();
        const std::optional<QString> cursor
            = params.page == 1 ? std::nullopt : std::optional<QString>(cursors->value(params.page));
        reviewdraft::ReviewsPageReply reply = co_await reviewdraft::listReviews(query.filter, subjectId, cursor);
        PaginatedResponse<Review> out;
        out.items = reply.items;
        out.pagination.page = params.page;
        out.pagination.limit = params.limit;
        out.pagination.hasNext = reply.nextCursor.has_value();
        if (reply.nextCursor)
            cursors->insert(params.page + 1, *reply.nextCursor);
        co_return out;
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Review &review) { return review.provider + u'/' + review.reviewId; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    rows.fingerprint
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [](const Review &review) { return QJsonDocument(review.toJson()).toJson(QJsonDocument::Compact); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Review &review, ListRowState) { return page->row(review); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation = [](const Review &review) { return std::optional<QString>(detailLocation(review)); };
    return rows;
}

QString ReviewsPage::rowTitle(const Review &review)
{
    if (review.title && !review.title->trimmed().isEmpty())
        return review.title->trimmed();
    if (!review.subjectName.trimmed().isEmpty())
        return review.subjectName.trimmed();
    const QString label = providerListLabel(review.provider);
    return label.isEmpty() ? QStringLiteral("Review") : label;
}

QString ReviewsPage::excerpt(const QString &body)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = QString(body).replace(spaces, QStringLiteral(" ")).trimmed();
    if (text.size() <= 80)
        return text;
    QString cut = text.left(80);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

QString ReviewsPage::detailLocation(const Review &review)
{
    return QStringLiteral("/reviews/") + review.provider + u'/'
        + QString::fromLatin1(QUrl::toPercentEncoding(review.reviewId));
}

QWidget *ReviewsPage::row(const Review &review) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reviewRow"));
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    const QColor tone = toneColor(rowTone(review.rating));
    const qint64 clamped = std::clamp<qint64>(review.rating, 0, 5);
    auto *tile = kit::text(
        TextRole::BodyLarge, clamped == 0 ? QStringLiteral("—") : QString::number(clamped) + QChar(0x2605),
        [tone] { return tone; }, 700);
    tile->setObjectName(QStringLiteral("reviewStars"));
    tile->setFixedWidth(44);
    tile->setAlignment(Qt::AlignCenter);
    line->addWidget(tile, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto *title = kit::text(TextRole::BodyLarge, rowTitle(review), {}, 600);
    title->setMaxLines(1);
    middle->addWidget(title);
    auto *body = kit::text(TextRole::BodyMedium, excerpt(review.body), [] { return AppTheme::txtSecondary(); });
    body->setMaxLines(1);
    middle->addWidget(body);
    if (review.authorName && !review.authorName->trimmed().isEmpty())
        middle->addWidget(
            kit::text(TextRole::LabelSmall, review.authorName->trimmed(), [] { return AppTheme::txtTertiary(); }));
    line->addLayout(middle, 1);
    if (review.draft)
        line->addWidget(
            new ElegantToneChip(QStringLiteral("Reply drafted"), ElegantTone::Info, false), 0, Qt::AlignTop);
    else if (review.hasVendorResponse())
        line->addWidget(new ElegantToneChip(QStringLiteral("Replied"), ElegantTone::Success, false), 0, Qt::AlignTop);
    card->contentLayout()->addLayout(line);
    return card;
}
