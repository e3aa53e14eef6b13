/*
 * Shows one customer review as a column of cards and lets the user approve, skip or regenerate the
 * reply drafted for it. The loaded review sits in resource(); when that changes, syncDraftField()
 * brings the page's one edit field in line with the draft, and sections() describes the cards, the
 * draft card taking that field in. The card's buttons and the approveDraft(), skipDraft() and
 * regenerateDraft() methods all end in act(), which runs one action at a time under m_busy.
 * Approving or skipping leaves the page where the navigator can pop, while regenerating reads the
 * review again and stays.
 */
#include "pages/messages/review_detail_page.h"

#include "config/routing/route_access.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "services/reviews/review_draft_actions.h"
#include "services/reviews/reviews_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/zoom_scope.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "utils/resource.h"
#include "widgets/composer/screen_context.h"
#include "widgets/social/social_cards.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPainter>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A review platform without a logo of its own (the app stores, any other).
constexpr char32_t kNoLogoGlyph = 0xE191;

// The values double as indexes into kFailures in act(), so the order here and the order there must
// stay the same.
enum Action { Approve, Skip, Regenerate };

// The service gave no review (it does not have it, or the read failed).
QCoro::Task<Review> reviewOrThrow(DioClient *http, QString provider, QString reviewId)
{
    // The service is a local of the coroutine, so it lives in the coroutine's frame until the
    // awaited read is done.
    ReviewsService reviews(*http);
    const std::optional<Review> review = co_await reviews.getReview(provider, reviewId);
    // An empty result becomes an exception, because the page's fetch is expected to return a
    // Review and has no other way to report that there is none.
    if (!review)
        throw std::runtime_error("Review not found.");
    co_return *review;
}

// Sets the header card's accent: 2 and below is critical, 3 a warning, 4 and above a success. A
// rating of 0 therefore reads as critical too.
ElegantTone ratingTone(qint64 rating)
{
    if (rating <= 2)
        return ElegantTone::Critical;
    if (rating == 3)
        return ElegantTone::Warning;
    return ElegantTone::Success;
}

QString stars(qint64 rating)
{
    // Clamped before the cast, so the two repeat counts stay within 0 to 5 and add up to 5: a
    // rating of 4 gives four filled stars and one hollow, 7 gives five filled, -1 five hollow.
    const int n = static_cast<int>(std::clamp<qint64>(rating, 0, 5));
    return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

QString dayText(const std::optional<QDateTime> &time)
{
    // Converted to local time before the date is taken, since the day can differ: 23:30 UTC is
    // already the next day at UTC+2. No time gives an empty text, which authorAndDate() tests for.
    return time ? QLocale().toString(time->toLocalTime().date(), QStringLiteral("d MMM yyyy")) : QString();
}

// Builds the line under the review from whichever parts exist: both give "— author · date", one
// alone follows the dash without the separator, and neither gives an empty text rather than a lone
// dash. A blank author counts as missing.
QString authorAndDate(const Review &review)
{
    const QString author = review.authorName.value_or(QString()).trimmed();
    const QString date = dayText(review.vendorCreatedAt);
    if (!author.isEmpty() && !date.isEmpty())
        return QStringLiteral("— ") + author + QStringLiteral(" · ") + date;
    if (!author.isEmpty())
        return QStringLiteral("— ") + author;
    return date.isEmpty() ? QString() : QStringLiteral("— ") + date;
}

// The review platform's logo where it has one (Google's), else the review
// glyph, in a square box.
QWidget *providerMark(const QString &provider)
{
    constexpr int kSide = 40;
    // The comparison ignores case. Both branches use the same kSide.
    if (provider.toLower() == QLatin1String("google_business_profile")) {
        auto *logo = new PlatformMark(QStringLiteral("google"), kSide, 22);
        logo->setObjectName(QStringLiteral("reviewProviderLogo"));
        return logo;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("reviewProviderGlyph"));
    box->setFixedSize(kSide, kSide);
    auto *centre = new QHBoxLayout(box);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new SocialGlyph(kNoLogoGlyph, 22, [] { return AppTheme::txtSecondary(); }), 0, Qt::AlignCenter);
    return box;
}

ElegantCard *card()
{
    auto *box = new ElegantCard;
    box->contentLayout()->setSpacing(8);
    return box;
}

QWidget *sectionLabel(const QString &text)
{
    return kit::text(
        TextRole::LabelLarge, text, [] { return AppTheme::txtSecondary(); }, 600);
}

} // namespace

namespace {

// The review cards' low-emphasis actions: the text, led by an icon when one
// is named, both in the colour the action is in now (an action reads grey
// while it cannot run).
TextActionButton *reviewTextAction(
    const QString &text, const QString &icon, std::function<QColor()> color, std::function<void()> onPressed)
{
    auto *action = new TextActionButton(text, std::move(onPressed));
    action->setTextStyleColor(std::move(color));
    if (!icon.isEmpty())
        action->setIcon(icon);
    return action;
}

} // namespace

// The draft card: its field is the page's, its controls follow busy.
class ReviewDraftCard : public ElegantCard
{
public:
    // Takes over the page's field and, for a user who may manage reviews, adds the three buttons.
    // `act` receives an Action value as an int and is copied into each button's handler.
    ReviewDraftCard(QPlainTextEdit *field, bool mayManage, std::function<void(int)> act)
    {
        setObjectName(QStringLiteral("reviewDraftCard"));
        contentLayout()->setSpacing(10);
        // The field becomes a child of the card, so Qt deletes it together with the card. The page
        // must not count on the field outliving the card that holds it.
        field->setParent(this);
        contentLayout()->addWidget(field);
        m_field = field;
        // The view-only card returns before any button is made. The three button pointers stay
        // null, and setBusy() relies on that to tell the two kinds of card apart.
        if (!mayManage) {
            field->setReadOnly(true);
            contentLayout()->addWidget(kit::text(TextRole::BodyMedium,
                QStringLiteral("View only — ask the owner to approve or edit this draft."),
                [] { return AppTheme::txtSecondary(); }));
            return;
        }
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_approve = new PrimaryButton(QStringLiteral("Approve & post"), [act] { act(Approve); });
        m_approve->setObjectName(QStringLiteral("approveReview"));
        // Accent while it can run, tertiary while an action is under way.
        m_regenerate = reviewTextAction(
            QStringLiteral("Regenerate"), QStringLiteral("refresh-cw"),
            [this] {
                // reviewTextAction() sets the colour function before its result is assigned to
                // m_regenerate, so the pointer can still be null if the colour is asked for that
                // early. The Skip button tests its pointer for the same reason.
                return m_regenerate && !m_regenerate->isEnabled() ? AppTheme::txtTertiary() : AppTheme::accent();
            },
            [act] { act(Regenerate); });
        m_regenerate->setObjectName(QStringLiteral("regenerateReview"));
        m_skip = reviewTextAction(
            QStringLiteral("Skip"), QString(),
            [this] { return m_skip && !m_skip->isEnabled() ? AppTheme::txtTertiary() : AppTheme::txtSecondary(); },
            [act] { act(Skip); });
        m_skip->setObjectName(QStringLiteral("skipReview"));
        row->addWidget(m_approve);
        row->addWidget(m_regenerate);
        row->addWidget(m_skip);
        row->addStretch(1);
        contentLayout()->addLayout(row);
    }

    void setBusy(bool busy)
    {
        // Without an approve button the card is view-only, so the field has to stay read-only even
        // when busy ends; setReadOnly(busy) alone would open it for editing.
        m_field->setReadOnly(busy || !m_approve);
        // The casts give the list one element type, as the buttons are of two classes. Null
        // entries come from the view-only card.
        for (QWidget *control :
            { static_cast<QWidget *>(m_approve), static_cast<QWidget *>(m_regenerate), static_cast<QWidget *>(m_skip) })
            if (control)
                control->setEnabled(!busy);
    }

private:
    QPlainTextEdit *m_field = nullptr;
    // Null on a view-only card, as are the two below.
    PrimaryButton *m_approve = nullptr;
    TextActionButton *m_regenerate = nullptr;
    TextActionButton *m_skip = nullptr;
};

// The base class is built first, so spec() runs before m_provider and m_reviewId exist. It gets
// copies of both texts, and the moves into the members come after. Passing them on with std::move
// in the base call would leave the members empty.
ReviewDetailPage::ReviewDetailPage(const PageContext &context, QString provider, QString reviewId, QWidget *parent)
    : DetailPage<Review>(context, spec(this, provider, reviewId), parent)
    , m_provider(std::move(provider))
    , m_reviewId(std::move(reviewId))
{
    setObjectName(QStringLiteral("reviewDetailPage"));
    // Keeps the field in step with each newly loaded value. While there is no record, the field is
    // left as it is.
    connect(resource(), &ResourceBase::changed, this, [this] {
        if (record())
            syncDraftField(*record());
    });
    SingleEntityScreenContext::Config screen;
    screen.moduleId = QStringLiteral("reviews.detail");
    // Reports nothing until a review is loaded, then the fields picked by the static-style
    // serialize(review) below.
    screen.serialize = [this]() -> std::optional<QJsonObject> {
        if (const Review *review = record())
            return serialize(*review);
        return std::nullopt;
    };
    // The provider and the id come from outside and must be encoded before they can be part of a
    // path. If either yields no value, the location falls back to the plain "/reviews".
    const std::optional<QString> segment = pathsegment::encode(m_provider);
    m_screen = std::make_unique<SingleEntityScreenContext>(this, context.screenContext, std::move(screen),
        segment ? pathsegment::location(QStringLiteral("/reviews/") + *segment, m_reviewId)
                      .value_or(QStringLiteral("/reviews"))
                : QStringLiteral("/reviews"));
}

ReviewDetailPage::~ReviewDetailPage() = default;

// The id, provider, subject name and rating are present in every result, while the texts are added
// only when they hold something. The draft reply is not part of the result.
QJsonObject ReviewDetailPage::serialize(const Review &review)
{
    QJsonObject out { { QStringLiteral("id"), review.reviewId }, { QStringLiteral("provider"), review.provider },
        { QStringLiteral("subjectName"), review.subjectName }, { QStringLiteral("rating"), review.rating } };
    // Trimming is used for the test only: a text of spaces is left out, but one with spaces around
    // its words goes in unchanged.
    const auto addText = [&out](const char *key, const QString &text) {
        if (!text.trimmed().isEmpty())
            out.insert(QLatin1String(key), text);
    };
    addText("title", review.title.value_or(QString()));
    addText("body", review.body);
    addText("responseText", review.responseText.value_or(QString()));
    return out;
}

// Null when the review last synced has no draft.
QPlainTextEdit *ReviewDetailPage::draftField() const
{
    return m_field;
}

// Runs while the page is still being constructed, so it may only store `page` in the closures and
// must not use it here. The closures read the page's state later, when they are called.
DetailPage<Review>::Spec ReviewDetailPage::spec(ReviewDetailPage *page, QString provider, QString reviewId)
{
    Spec spec;
    // The ids are captured by value because the page's own copies are not yet set at this point.
    spec.fetch = [page, provider, reviewId] { return reviewOrThrow(&page->m_context.http, provider, reviewId); };
    spec.failure.message = QStringLiteral("Review not found.");
    // `review` is null both while loading and after a failure, and the resource's state tells the
    // two apart. A review without a subject name is titled by its provider.
    spec.title = [page](const Review *review) -> QString {
        if (review)
            return review->subjectName.isEmpty() ? reviewdraft::providerLabel(review->provider) : review->subjectName;
        return page->resource()->state() == ResourceState::Error ? QStringLiteral("Review unavailable")
                                                                 : QStringLiteral("Loading…");
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const Review &review) { return page->sections(review); };
    return spec;
}

bool ReviewDetailPage::mayManage() const
{
    // With an access object the "reviews_manage" permission decides; without one the page offers
    // the actions. sections() uses the answer to choose between the editable and the view-only
    // draft card.
    return !m_context.access || m_context.access->hasPermission(QStringLiteral("reviews_manage"));
}

// Makes, updates or drops the field to match the review's draft. The field is reused across loads,
// so a regenerated draft shows up in the card already on screen without that card being built
// again.
void ReviewDetailPage::syncDraftField(const Review &review)
{
    const std::optional<QString> text
        = review.draft ? std::optional<QString>(review.draft->draftReplyText) : std::nullopt;
    if (!text) {
        // Deleted from the event loop rather than at once, since this can run inside a signal
        // handler; m_field is cleared right away so that nothing reaches for it meanwhile.
        if (m_field)
            m_field->deleteLater();
        m_field = nullptr;
        return;
    }
    if (!m_field) {
        // Created without a parent; the draft card adopts it when it is built.
        m_field = new QPlainTextEdit;
        m_field->setObjectName(QStringLiteral("reviewDraftField"));
        m_field->setPlaceholderText(QStringLiteral("Edit the draft reply…"));
        m_field->setMinimumHeight(96);
        m_field->setPlainText(*text);
        return;
    }
    // An unchanged draft leaves the user's cursor and selection alone.
    if (m_field->toPlainText() != *text)
        m_field->setPlainText(*text);
}

// Lists the cards from top to bottom, each with a key, a print of the data it shows and a function
// that builds it. An answered review ends after its body; otherwise a draft card or a "no reply
// drafted" hint follows.
QList<KeyedColumn::Entry> ReviewDetailPage::sections(const Review &review)
{
    // Covers the case where the sections are asked for before the changed handler has made the
    // field. Without it a review with a draft would get neither the draft card nor the hint.
    if (!m_field && review.draft)
        syncDraftField(review);
    QList<KeyedColumn::Entry> entries;
    const auto add = [&entries](const QString &key, QByteArray print, std::function<QWidget *()> build,
                         std::function<bool(QWidget *)> update = {}) {
        // The builders here need no argument, so the wrapper drops the widget the column passes
        // in.
        entries.append({ key, std::move(print), [build](QWidget *) { return build(); }, std::move(update) });
    };
    // The whole review serves as the print of the header and the body, so a change to any field
    // that toJson() writes alters both.
    const QByteArray print = QJsonDocument(review.toJson()).toJson(QJsonDocument::Compact);
    // The review is captured by value, as the builder can run after the reference passed to
    // sections() is gone.
    add(QStringLiteral("header"), print, [review] {
        ElegantCard *header = card();
        header->setObjectName(QStringLiteral("reviewHeaderCard"));
        header->setAccent(toneColor(ratingTone(review.rating)));
        // The platform's mark beside the stars and the meta line.
        auto *head = new QHBoxLayout;
        head->setSpacing(12);
        head->addWidget(providerMark(review.provider), 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *top = new QHBoxLayout;
        top->addWidget(kit::text(TextRole::BodyLarge, stars(review.rating)));
        top->addWidget(kit::text(
            TextRole::BodyMedium, QString::number(review.rating) + QStringLiteral("/5"),
            [] { return AppTheme::txtSecondary(); }, 600));
        top->addStretch(1);
        lines->addLayout(top);
        // Empty parts are skipped before joining, so the line never shows a doubled or trailing
        // separator: with a territory but no surface it reads "provider · territory".
        QStringList meta { reviewdraft::providerDisplayName(review.provider) };
        if (review.surface && !review.surface->isEmpty())
            meta.append(*review.surface);
        if (review.territory && !review.territory->isEmpty())
            meta.append(*review.territory);
        lines->addWidget(kit::text(
            TextRole::LabelMedium, meta.join(QStringLiteral(" · ")), [] { return AppTheme::txtSecondary(); }));
        head->addLayout(lines, 1);
        header->contentLayout()->addLayout(head);
        if (review.title && !review.title->trimmed().isEmpty()) {
            auto *title = kit::text(TextRole::HeadlineSmall, *review.title, {}, 700);
            title->setWordWrap(true);
            header->contentLayout()->addWidget(title);
        }
        header->contentLayout()->addWidget(
            kit::text(TextRole::BodyMedium, authorAndDate(review), [] { return AppTheme::txtSecondary(); }));
        if (review.vendorUrl && !review.vendorUrl->isEmpty()) {
            // The review on the platform itself, in the browser; an address
            // that does not parse, or one the opener refuses, does nothing.
            auto *open = reviewTextAction(
                QStringLiteral("Open on ") + reviewdraft::providerDisplayName(review.provider), QStringLiteral("link"),
                [] { return AppTheme::accent(); },
                [url = *review.vendorUrl] {
                    const QUrl address(url, QUrl::TolerantMode);
                    if (address.isValid())
                        ExternalUrlOpener::open(address);
                });
            open->setObjectName(QStringLiteral("reviewOpenOnProvider"));
            auto *row = new QHBoxLayout;
            row->addWidget(open);
            row->addStretch(1);
            header->contentLayout()->addLayout(row);
        }
        return header;
    });
    add(QStringLiteral("seeing"), {}, [] { return sectionLabel(QStringLiteral("What I am seeing")); });
    add(QStringLiteral("body"), print, [review] {
        ElegantCard *body = card();
        body->setObjectName(QStringLiteral("reviewBodyCard"));
        // A rating left without words, or with only spaces, gets an italic grey note in place of
        // the text.
        const QString text = review.body.trimmed();
        auto *label = kit::text(TextRole::BodyMedium,
            text.isEmpty() ? QStringLiteral("Star rating only — no review text.") : text,
            text.isEmpty() ? std::function<QColor()>([] { return AppTheme::txtSecondary(); })
                           : std::function<QColor()>());
        label->setItalic(text.isEmpty());
        label->setWordWrap(true);
        body->contentLayout()->addWidget(label);
        // The reply is dereferenced below without a test of its own, so hasVendorResponse() has to
        // imply that responseText is set.
        if (review.hasVendorResponse()) {
            // The platform's reply under a divider, apart from the review.
            auto *divider = new ElegantDivider;
            divider->setObjectName(QStringLiteral("reviewReplyDivider"));
            body->contentLayout()->addWidget(divider);
            auto *row = new QHBoxLayout;
            row->addWidget(new ElegantToneChip(QStringLiteral("Replied"), ElegantTone::Success, false));
            row->addWidget(kit::text(
                TextRole::LabelMedium, dayText(review.vendorUpdatedAt), [] { return AppTheme::txtSecondary(); }));
            row->addStretch(1);
            body->contentLayout()->addLayout(row);
            auto *reply = kit::text(TextRole::BodyMedium, review.responseText->trimmed());
            reply->setWordWrap(true);
            body->contentLayout()->addWidget(reply);
        }
        return body;
    });
    // A response text of any kind, even blank, means the review was answered.
    if (review.responseText)
        return entries;
    add(QStringLiteral("next"), {}, [] { return sectionLabel(QStringLiteral("What I would do next")); });
    if (review.draft && m_field) {
        const bool manage = mayManage();
        // The buttons' callback outlives this call, so it holds a guarded pointer and does nothing
        // once the page is gone.
        QPointer<ReviewDetailPage> self(this);
        // The print names the pending action and the user's right, not the draft text. New text
        // for the same action reaches the card through syncDraftField(), while another action or a
        // changed right ("|m" to "|v") gives a different print.
        add(
            QStringLiteral("draft"), review.draft->pendingActionId.toUtf8() + (manage ? "|m" : "|v"),
            [self, manage] {
                auto *draft = new ReviewDraftCard(self->m_field, manage, [self](int action) {
                    if (self)
                        detachTask(self->act(action), self, "deciding a review draft");
                });
                // A card built while an action is under way must start disabled, since setBusy()
                // on the page reached only the card that existed then.
                draft->setBusy(self->m_busy);
                self->m_card = draft;
                return draft;
            },
            [](QWidget *) { return true; });
    } else if (!review.draft) {
        add(QStringLiteral("hint"), {}, [] {
            ElegantCard *hint = card();
            hint->setObjectName(QStringLiteral("reviewNoDraftCard"));
            hint->contentLayout()->addWidget(
                kit::text(TextRole::BodyMedium, QStringLiteral("No reply drafted — the assistant skipped this one."),
                    [] { return AppTheme::txtSecondary(); }));
            return hint;
        });
    }
    return entries;
}

// The flag is kept on the page, not just in the card, because act() checks it and a card built
// later reads it.
void ReviewDetailPage::setBusy(bool busy)
{
    m_busy = busy;
    if (m_card)
        m_card->setBusy(busy);
}

// Starts the same act() as the card's button, so its checks apply here too: the call does nothing
// while another action runs or when no draft is loaded.
void ReviewDetailPage::approveDraft()
{
    detachTask(act(Approve), this, "posting a review reply");
}

void ReviewDetailPage::skipDraft()
{
    detachTask(act(Skip), this, "skipping a review reply");
}

void ReviewDetailPage::regenerateDraft()
{
    detachTask(act(Regenerate), this, "drafting a review reply again");
}

// Runs one decision from check to outcome: refuse what cannot run, mark the page busy, call the
// service, then report. Each co_await can end with the page deleted, so after one the code goes
// through `self` and tests it before touching a member.
QCoro::Task<void> ReviewDetailPage::act(int action)
{
    QPointer<ReviewDetailPage> self(this);
    // Only approving needs the field, as it sends the field's text; skipping and regenerating need
    // just the draft's action id.
    if (m_busy || !record() || !record()->draft || (action == Approve && !m_field))
        co_return;
    // Copied before the first wait, because the record may be replaced while the request runs.
    const QString id = record()->draft->pendingActionId;
    // What the user sees is what is sent: the field's text as typed. A blank
    // reply is refused here rather than posted to the platform.
    const QString text = m_field ? m_field->toPlainText() : QString();
    if (action == Approve && text.trimmed().isEmpty()) {
        m_context.toast(
            ToastVariant::Error, QStringLiteral("Could not post the reply"), QStringLiteral("Write a reply first."));
        co_return;
    }
    // Set before the first co_await, so a second click in the meantime is turned away by the
    // m_busy test above.
    setBusy(true);
    // Indexed by the Action value: a failed Skip is 1 and shows "Could not skip".
    static const char *const kFailures[] = { "Could not post the reply", "Could not skip", "Could not regenerate" };
    try {
        if (action == Approve)
            co_await reviewdraft::approve(m_context.http, id, text);
        else if (action == Skip)
            co_await reviewdraft::skip(m_context.http, id);
        else
            co_await reviewdraft::regenerate(m_context.http, id);
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // The buttons work again and the field keeps what the user typed, so the same reply can be
        // sent once more.
        self->setBusy(false);
        self->m_context.toast(
            ToastVariant::Error, QString::fromLatin1(kFailures[action]), QStringLiteral("Please try again."));
        co_return;
    }
    if (!self)
        co_return;
    // Approve and Skip settle the draft, so busy is left set: if the page cannot be popped, its
    // buttons stay disabled and the draft cannot be decided a second time.
    if (action != Regenerate) {
        self->m_context.toast(
            ToastVariant::Success, action == Approve ? QStringLiteral("Reply posted") : QStringLiteral("Skipped"));
        if (self->m_context.navigator && self->m_context.navigator->canPop())
            self->m_context.navigator->pop();
        co_return;
    }
    // Without a review the previous one and its draft stay.
    ReviewsService reviews(self->m_context.http);
    const std::optional<Review> fresh = co_await reviews.getReview(self->m_provider, self->m_reviewId);
    if (!self)
        co_return;
    // Handing over the new review leads through the changed handler to syncDraftField(), which
    // puts the new draft into the field.
    if (fresh)
        self->resource()->setValue(*fresh);
    // Cleared last, so the buttons stay disabled until the second read is over and the old draft
    // cannot be approved while its replacement is loading.
    self->setBusy(false);
}
