/*
 * Shows customer reviews as a paged list and keeps it in step with one ReviewFilters object that
 * the page, the fetch closure and the empty state share. A chip tap opens a menu, the choice goes
 * through a setter into that object, the chips are relabelled and the list reloads; a new subject
 * in the scope reloads the list too, but leaves the chips alone. The fetch copies the filters when
 * a page is asked for, looks up the cursor for that page number and stores the one for the next,
 * so pages have to be asked for in order. Loaded reviews are turned into cards for the user and
 * into JSON for the screen snapshot.
 */
#include "pages/messages/reviews_page.h"

#include "services/reviews/reviews_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "utils/json_reader.h"
#include "utils/paged_resource.h"
#include "utils/path_segment.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/composer/screen_context.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr char32_t kReviewGlyph = 0xE191;
constexpr char32_t kDropMarker = 0xE06D;
const QString kFilterIcon = QStringLiteral("assets/icons/lucide/filter.svg");

// The order here is the order of the state menu. The words are what goes into the query, and
// emptyFor() compares against the same ones, so a new state needs an entry here and, if it wants
// its own message, a branch there.
const QList<std::pair<QString, QString>> &stateTable()
{
    static const QList<std::pair<QString, QString>> table { { QStringLiteral("drafted"), QStringLiteral("Drafted") },
        { QStringLiteral("replied"), QStringLiteral("Replied") }, { QStringLiteral("new"), QStringLiteral("New") },
        { QStringLiteral("all"), QStringLiteral("All") } };
    return table;
}

// The order of the provider menu, below its "All providers" entry. Each word needs a branch in
// providerListLabel() as well, or its menu entry has an empty label.
const QStringList &providerWords()
{
    static const QStringList words { QStringLiteral("google_business_profile"), QStringLiteral("app_store_connect"),
        QStringLiteral("google_play_console") };
    return words;
}

// Zero or less counts as no rating and stays neutral, so it must be tested before the low ratings:
// 0 is neutral, 1 and 2 critical, 3 neutral, 4 and up success.
ElegantTone rowTone(qint64 rating)
{
    if (rating <= 0)
        return ElegantTone::Neutral;
    if (rating <= 2)
        return ElegantTone::Critical;
    return rating == 3 ? ElegantTone::Neutral : ElegantTone::Success;
}

// An empty result means the word is unknown, and the caller picks the fallback:
// providerChipLabel() shows the word itself, rowTitle() shows "Review".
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

// Makes a new widget without a parent, so whoever asks for it takes it over. The last return
// serves "all" and also any word outside the table.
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

// The filters a page opens with: drafted reviews of the subject the user runs.
std::shared_ptr<ReviewFilters> startFilters(const PageContext &context)
{
    auto filters = std::make_shared<ReviewFilters>();
    // Without a scope the subject stays unset, and the fetch then sends an empty subjectId.
    if (context.scope)
        filters->subjectId = context.scope->currentSubjectId();
    return filters;
}

// The reverse direction of the filter words: a review's state as the word used in the JSON. The
// switch has no default, so a compiler that checks enum switches can point out a state added
// later; such a state would read as "new".
QString stateWord(Review::State state)
{
    switch (state) {
    case Review::State::replied:
        return QStringLiteral("replied");
    case Review::State::drafted:
        return QStringLiteral("drafted");
    case Review::State::fresh:
        break;
    }
    return QStringLiteral("new");
}

} // namespace

// One filter: a neutral tone chip, filled while the filter is set, and a
// drop-down marker, one tap target that is its menu's anchor.
class ReviewFilterChip : public QWidget
{
public:
    // The callback gets the chip itself, which the page uses as the anchor of the popup menu.
    explicit ReviewFilterChip(std::function<void(QWidget *)> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        m_line = line;
        // Keeps 20 px free at the right end for the marker that paintEvent() draws there; the two
        // widths have to stay equal. set() inserts the tone chip at index 0, so this gap remains
        // behind it.
        line->addSpacing(20);
    }

    void set(const QString &label, bool active)
    {
        // Nothing is rebuilt when label and fill are unchanged. On the first call m_chip is still
        // null, so the chip gets made whatever the arguments are.
        if (m_chip && m_chip->label() == label && m_active == active)
            return;
        // The tone chip is replaced, not updated. Deleting it also takes it out of the layout, and
        // deleting null on the first call does nothing.
        delete m_chip;
        m_chip = new ElegantToneChip(label, ElegantTone::Neutral, active, this);
        // Lets clicks on the tone chip through to this widget, so that label and marker act as one
        // tap target. It has to be set again for each new chip.
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_active = active;
        m_line->insertWidget(0, m_chip);
        updateGeometry();
    }
    QString label() const { return m_chip ? m_chip->label() : QString(); }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF marker(width() - 20, 0, 20, height());
        Icon::paintGlyph(painter, kDropMarker, AppTheme::txtSecondary(), marker, 14);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only inside the widget, so sliding off before letting go cancels
        // the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap(this);
    }

private:
    std::function<void(QWidget *)> m_onTap;
    QHBoxLayout *m_line = nullptr;
    ElegantToneChip *m_chip = nullptr;
    bool m_active = false;
};

// The state, provider and rating chips in a row that scrolls sideways when
// it does not fit.
class ReviewFilterRow : public QScrollArea
{
public:
    ReviewFilterRow()
    {
        setObjectName(QStringLiteral("reviewFilterRow"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *strip = new QWidget;
        strip->setAutoFillBackground(false);
        auto *line = new QHBoxLayout(strip);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        // The index is the chip's meaning everywhere: 0 is state, 1 is provider, 2 is rating.
        // showFilters() and openMenu() rely on the same numbers. Until the page sets onOpen, a tap
        // does nothing.
        for (int i = 0; i < 3; ++i) {
            auto *chip = new ReviewFilterChip([this, i](QWidget *anchor) {
                if (onOpen)
                    onOpen(i, anchor);
            });
            chip->setObjectName(QStringLiteral("reviewFilterChip%1").arg(i));
            m_chips.append(chip);
            line->addWidget(chip);
        }
        line->addStretch(1);
        // The scroll area takes ownership of the strip here. The strip's layout is in place before
        // this call, as QScrollArea requires for the widget to show.
        setWidget(strip);
        viewport()->setAutoFillBackground(false);
    }

    void showFilters(const ReviewFilters &filters)
    {
        // The state chip is drawn filled at all times because a state is always set; the other two
        // are filled only while they hold a value.
        m_chips.at(0)->set(ReviewsPage::stateChipLabel(filters.state), true);
        m_chips.at(1)->set(ReviewsPage::providerChipLabel(filters.provider), filters.provider.has_value());
        m_chips.at(2)->set(ReviewsPage::ratingChipLabel(filters.rating), filters.rating.has_value());
        // Comes after the labels are set, since the strip's height depends on the chips that set()
        // has just made. The row's vertical size policy is fixed, so this decides its height.
        setFixedHeight(widget()->sizeHint().height() + 2);
    }

    std::function<void(int chip, QWidget *anchor)> onOpen;

private:
    QList<ReviewFilterChip *> m_chips;
};

// The base class wants its spec and rows while it is being constructed, before any member of this
// class exists. The filters and the chip row are therefore made here as arguments and handed to
// the private constructor.
ReviewsPage::ReviewsPage(const PageContext &context, QWidget *parent)
    : ReviewsPage(context, startFilters(context), new ReviewFilterRow, parent)
{ }

// Bases are initialised before members, so spec() and rows() receive their copies of the shared
// pointer before it is moved into m_filters. Their closures hold that pointer and not the page's
// member, because the first fetch can start before m_filters is set.
ReviewsPage::ReviewsPage(
    const PageContext &context, std::shared_ptr<ReviewFilters> filters, ReviewFilterRow *filterRow, QWidget *parent)
    : ListPage<Review>(context, spec(filters, filterRow), rows(this, filters, context.http), parent)
    , m_filters(std::move(filters))
    , m_filterRow(filterRow)
{
    setObjectName(QStringLiteral("reviewsPage"));
    m_filterRow->onOpen = [this](int chip, QWidget *anchor) { openMenu(chip, anchor); };
    // The chips are made without labels; this call gives them their first ones and sets the row's
    // height.
    m_filterRow->showFilters(*m_filters);
    // Loads the first page again; not while one is loading.
    auto *again = new QAction(QStringLiteral("Reload"), this);
    again->setObjectName(QStringLiteral("reviewsReloadAction"));
    m_reload = again;
    // Needs m_reload, so the assignment above must come first.
    drawReloadIcon();
    again->setToolTip(QStringLiteral("Reload"));
    connect(again, &QAction::triggered, this, [this] { reload(); });
    auto follow = [this, again] { again->setEnabled(resource()->state() != ResourceState::Loading); };
    connect(resource(), &ResourceBase::changed, again, follow);
    // Run once by hand because the first load may have started in the base constructor, before the
    // connection existed. Without this the action would stay enabled during that load.
    follow();
    setActions({ again });
    if (context.scope)
        connect(context.scope, &ScopeContextViewModel::changed, this, &ReviewsPage::followScope);
    // The closure reads the page through this. m_screen is the last member, so it is destroyed
    // first, while the filters and the loaded items still exist.
    m_screen = std::make_unique<ScreenContextRegistrar>(
        this, context.screenContext, [this] { return buildScreenSnapshot(); }, QStringLiteral("/reviews"));
}

void ReviewsPage::drawReloadIcon()
{
    m_reload->setIcon(Icon::pixmap(QStringLiteral("refresh-cw"), AppTheme::txtSecondary(), 18, devicePixelRatioF()));
}

void ReviewsPage::changeEvent(QEvent *event)
{
    // m_reload is null until the constructor has made the action; a palette change before that
    // needs no drawing, as the constructor draws the icon itself. The event goes on to the base
    // class in either case.
    if (event->type() == QEvent::PaletteChange && m_reload)
        drawReloadIcon();
    ListPage<Review>::changeEvent(event);
}

// Defaulted here and not in the header, where ScreenContextRegistrar is only declared: the
// unique_ptr needs the complete type to delete it.
ReviewsPage::~ReviewsPage() = default;

void ReviewsPage::followScope()
{
    const std::optional<QString> subject = m_context.scope ? m_context.scope->currentSubjectId() : std::nullopt;
    // The scope's signal may arrive with the subject unchanged; reloading then would send the user
    // back to the first page for nothing. No chip shows the subject, so the chips need no refresh
    // after a real change.
    if (subject == m_filters->subjectId)
        return;
    m_filters->subjectId = subject;
    // The newest load applies: a switch while a page loads asks again for
    // the new subject, and the older answer is dropped.
    reload();
}

QJsonObject ReviewsPage::serialize(const Review &review)
{
    QJsonObject out { { QStringLiteral("id"), review.reviewId }, { QStringLiteral("provider"), review.provider },
        { QStringLiteral("rating"), review.rating } };
    // Only the blank test trims; the title goes out as written. The author below is tested for
    // presence alone, so a blank name is still sent.
    if (review.title && !review.title->trimmed().isEmpty())
        out.insert(QStringLiteral("title"), *review.title);
    if (review.authorName)
        out.insert(QStringLiteral("author"), *review.authorName);
    if (!review.subjectName.isEmpty())
        out.insert(QStringLiteral("subject"), review.subjectName);
    out.insert(QStringLiteral("state"), stateWord(review.state()));
    return out;
}

// Counts the reviews it is given, which for the snapshot are those loaded so far. New reviews show
// up only in the total: 12 reviews with 3 drafted, none replied and 9 new give "12 reviews · 3
// drafted".
QString ReviewsPage::snapshotSummary(const QList<Review> &reviews)
{
    qsizetype drafted = 0;
    qsizetype replied = 0;
    for (const Review &review : reviews) {
        const Review::State state = review.state();
        drafted += state == Review::State::drafted ? 1 : 0;
        replied += state == Review::State::replied ? 1 : 0;
    }
    QStringList parts;
    if (drafted > 0)
        parts.append(QString::number(drafted) + QStringLiteral(" drafted"));
    if (replied > 0)
        parts.append(QString::number(replied) + QStringLiteral(" replied"));
    const QString count = QString::number(reviews.size()) + QStringLiteral(" reviews");
    return parts.isEmpty() ? count : count + QStringLiteral(" · ") + parts.join(QStringLiteral(", "));
}

// The summary ignores the JSON list it is handed and counts the records in items(), the same list
// that buildFrom() gets, so the text and the entries describe the same reviews.
std::optional<ScreenSnapshot> ReviewsPage::buildScreenSnapshot() const
{
    const ContextualListView::Config config { .moduleId = QStringLiteral("reviews.list"),
        .title = QStringLiteral("Reviews"),
        .envelopeKey = QStringLiteral("reviews"),
        .emptySummary = QStringLiteral("No reviews to show."),
        .summaryBuilder = [this](const QList<QJsonObject> &) { return snapshotSummary(items()); } };
    return ContextualListView::buildFrom(config, items(), &ReviewsPage::serialize, m_context.now().toUTC());
}

// Static because it runs before the base class is constructed; everything it needs comes in as
// arguments.
ListPageBase::Spec ReviewsPage::spec(const std::shared_ptr<ReviewFilters> &filters, ReviewFilterRow *filterRow)
{
    Spec spec;
    spec.title = QStringLiteral("Reviews");
    auto [intro, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    column->addWidget(new PageIntroCard(QStringLiteral("reviews"), QStringLiteral("Saying"),
        QStringLiteral("Every review that landed on your Google listing, App Store page, or Play Store page — and the "
                       "replies I have drafted for you."),
        QStringLiteral("What are people"),
        QStringLiteral("a 2-star review on your Whitefield Branch mentioning slow service this Sunday.")));
    // The row becomes part of the intro's widget tree, which owns it from then on; the page keeps
    // a plain pointer and never deletes it.
    column->addWidget(filterRow);
    spec.intro = intro;
    // Reads the state when the list turns out empty, not when the spec is built, so the message
    // fits the filter chosen by then.
    spec.empty = [filters](const ListQuery &) { return emptyFor(filters->state); };
    spec.loadMoreWithin = ReviewsPage::kLoadMoreWithin;
    return spec;
}

QString ReviewsPage::stateChipLabel(const QString &state)
{
    for (const auto &[word, label] : stateTable())
        if (word == state)
            return label;
    return QStringLiteral("Drafted");
}

QString ReviewsPage::providerChipLabel(const std::optional<QString> &provider)
{
    if (!provider)
        return QStringLiteral("All providers");
    const QString label = providerListLabel(*provider);
    return label.isEmpty() ? *provider : label;
}

QString ReviewsPage::ratingChipLabel(std::optional<int> rating)
{
    return rating ? QString::number(*rating) + QStringLiteral("-star") : QStringLiteral("Any rating");
}

void ReviewsPage::setStateFilter(const QString &state)
{
    if (state == m_filters->state)
        return;
    m_filters->state = state;
    filtersChanged();
}

void ReviewsPage::setProviderFilter(const std::optional<QString> &provider)
{
    // None equals only none. An empty string would count as a different value and be stored, so
    // callers pass none for all providers, as the menu's callback does.
    if (provider == m_filters->provider)
        return;
    m_filters->provider = provider;
    filtersChanged();
}

void ReviewsPage::setRatingFilter(std::optional<int> rating)
{
    // The value is not checked for range here; the menu offers 1 to 5 or none.
    if (rating == m_filters->rating)
        return;
    m_filters->rating = rating;
    filtersChanged();
}

// Called after the new value is stored, since both the chips and the next fetch read it from
// *m_filters.
void ReviewsPage::filtersChanged()
{
    m_filterRow->showFilters(*m_filters);
    reload();
}

void ReviewsPage::openMenu(int chip, QWidget *anchor)
{
    if (chip == 0) {
        QList<ElegantPopupItem<QString>> items;
        for (const auto &[word, label] : stateTable())
            items.append(
                { .value = word, .label = label, .svgAsset = kFilterIcon, .selected = word == m_filters->state });
        showOwnedPopup<QString>(this, anchor, items, [this](const QString &state) { setStateFilter(state); });
        return;
    }
    if (chip == 1) {
        // The empty word stands for all providers.
        QList<ElegantPopupItem<QString>> items { { .value = QString(),
            .label = QStringLiteral("All providers"),
            .svgAsset = kFilterIcon,
            .selected = !m_filters->provider } };
        for (const QString &word : providerWords()) {
            ElegantPopupItem<QString> item {
                .value = word, .label = providerListLabel(word), .selected = m_filters->provider == word
            };
            if (word == QLatin1String("google_business_profile"))
                item.svgAsset = QStringLiteral("assets/icons/google.svg");
            else
                item.icon = kReviewGlyph;
            items.append(item);
        }
        showOwnedPopup<QString>(this, anchor, items, [this](const QString &word) {
            setProviderFilter(word.isEmpty() ? std::nullopt : std::optional<QString>(word));
        });
        return;
    }
    // Zero stands for any rating.
    QList<ElegantPopupItem<int>> items {
        { .value = 0, .label = QStringLiteral("Any rating"), .icon = kReviewGlyph, .selected = !m_filters->rating }
    };
    // Best rating first: 5-star down to 1-star, below "Any rating".
    for (int stars = 5; stars >= 1; --stars)
        items.append({ .value = stars,
            .label = ratingChipLabel(stars),
            .icon = kReviewGlyph,
            .selected = m_filters->rating == stars });
    showOwnedPopup<int>(this, anchor, items,
        [this](const int &stars) { setRatingFilter(stars == 0 ? std::nullopt : std::optional<int>(stars)); });
}

// clang-tidy 16 takes a closure beside a coroutine for one.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ListPage<Review>::Rows ReviewsPage::rows(ReviewsPage *page, std::shared_ptr<ReviewFilters> filters, DioClient &http)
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
        = [cursors, filters, http = &http](
              PaginationParams params, ListQuery) -> QCoro::Task<PaginatedResponse<Review>> {
        // Cursors belong to one run through the list. Asking for page 1 starts a new run, perhaps
        // with other filters, so those of the previous run must go.
        if (params.page == 1)
            cursors->clear();
        // Page 3, for example, is asked with the cursor that the answer to page 2 stored under 3.
        // The first page has none, and the query then carries an empty cursor.
        const std::optional<QString> cursor
            = params.page == 1 ? std::nullopt : std::optional<QString>(cursors->value(params.page));
        // The filters as they were when this page was asked for.
        const ReviewFilters asked = *filters;
        ReviewsQuery query;
        query.state = asked.state;
        query.provider = asked.provider.value_or(QString());
        query.rating = asked.rating;
        query.subjectId = asked.subjectId.value_or(QString());
        query.cursor = cursor.value_or(QString());
        // A named task: no temporary of the query lives across the wait.
        ReviewsService reviews(*http);
        // The service object is a local of the coroutine, so it lives on across the wait. The
        // captures live in the closure instead, so the stored fetch function and the http client
        // both have to outlive a running read.
        QCoro::Task<ReviewsListing> reading = reviews.listReviews(std::move(query));
        const ReviewsListing reply = co_await std::move(reading);
        // A failed read is a failure with Retry, never an empty list.
        if (reply.failed)
            throw JsonShapeError(QStringLiteral("the reviews could not be read"));
        PaginatedResponse<Review> out;
        out.items = reply.items;
        out.pagination.page = params.page;
        out.pagination.limit = params.limit;
        // Tied to the cursor stored just below: the list is told of a next page exactly when there
        // is a cursor to ask for it with.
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
    rows.detailLocation = [](const Review &review) { return detailLocation(review); };
    return rows;
}

// Takes the first text that is not blank: the title, the subject's name, the provider's label,
// then "Review". A title of spaces on a review of "Whitefield Branch" gives "Whitefield Branch".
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
    // Runs of whitespace shrink to one space before the length is measured, so line breaks in a
    // review neither use up the limit nor break the single line. The copy is there because
    // replace() changes the string in place.
    QString text = QString(body).replace(spaces, QStringLiteral(" ")).trimmed();
    if (text.size() <= 80)
        return text;
    // Cuts to 80 and drops a space left at the end, so the ellipsis sits against a word: if the
    // 80th character is a space, 79 remain plus the ellipsis. A text of exactly 80 was returned
    // whole above.
    QString cut = text.left(80);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

std::optional<QString> ReviewsPage::detailLocation(const Review &review)
{
    // The provider is encoded here because it goes into the prefix, while location() is given the
    // review id separately. A provider that cannot be encoded leaves the row without a location.
    const std::optional<QString> provider = pathsegment::encode(review.provider);
    if (!provider)
        return std::nullopt;
    return pathsegment::location(QStringLiteral("/reviews/") + *provider, review.reviewId);
}

// Builds a card without a parent for the list to take over. It reads no member of the page, only
// the review.
QWidget *ReviewsPage::row(const Review &review) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reviewRow"));
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    const QColor tone = toneColor(rowTone(review.rating));
    // Limits what is printed: 7 shows as 5 stars, and 0 or a negative rating as a dash. The tone
    // above uses the raw rating, which lands on the same colour in these cases.
    const qint64 clamped = std::clamp<qint64>(review.rating, 0, 5);
    auto *tile = kit::text(
        TextRole::BodyLarge, clamped == 0 ? QStringLiteral("—") : QString::number(clamped) + QChar(0x2605),
        [tone] { return tone; }, 700);
    tile->setObjectName(QStringLiteral("reviewStars"));
    // One width for every rating, so the titles line up from row to row.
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
    // The stretch gives the text column all spare width and pushes the status chip to the right
    // edge.
    line->addLayout(middle, 1);
    // The draft is tested first, so a review that has both a draft and a response shows "Reply
    // drafted". With neither, the row has no chip.
    if (review.draft)
        line->addWidget(
            new ElegantToneChip(QStringLiteral("Reply drafted"), ElegantTone::Info, false), 0, Qt::AlignTop);
    else if (review.hasVendorResponse())
        line->addWidget(new ElegantToneChip(QStringLiteral("Replied"), ElegantTone::Success, false), 0, Qt::AlignTop);
    card->contentLayout()->addLayout(line);
    return card;
}
