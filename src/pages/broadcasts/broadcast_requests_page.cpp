/*
 * Shows the broadcast requests put to the user as a paged list of cards. The constructor hands the
 * list base a spec and a set of row callbacks, and the base drives the page through them: fetch
 * brings a page of rows, card builds the widget of one. listedPage numbers the rows, and that
 * number is the row's id in the list. The card's cursor and the row's detailLocation rest on the
 * same test, so a hand appears exactly when there is a place to open.
 */
#include "pages/broadcasts/broadcast_requests_page.h"

#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "utils/path_segment.h"

#include <QBoxLayout>
#include <QJsonDocument>

using namespace broadcastview;

namespace {

// The platform's mark on a square tinted with its colour.
class PlatformTile : public FilledBox
{
public:
    explicit PlatformTile(const QString &platform)
        : FilledBox(
            [color = platformColor(platform)] {
                QColor fill = color;
                fill.setAlphaF(0.1F);
                return fill;
            },
            10)
    {
        setObjectName(QStringLiteral("requestPlatformTile"));
        setFixedSize(40, 40);
        auto *layout = new QVBoxLayout(this);
        // 40 less 10 on each side leaves 20, the size of the glyph.
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(platformGlyph(platform, 20));
    }
};

QColor requestSecondary()
{
    return AppTheme::txtSecondary();
}

} // namespace

// rows receives `this` before the list base is constructed, so it may store the pointer but must
// not use it yet; the row callback reads it later.
BroadcastRequestsPage::BroadcastRequestsPage(const PageContext &context, QWidget *parent)
    : ListPage<Listed>(context, spec(), rows(this, context.http), parent)
{
    setObjectName(QStringLiteral("broadcastRequestsPage"));
}

ListPageBase::Spec BroadcastRequestsPage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("Broadcast Requests");
    spec.introCard = new PageIntroCard(QStringLiteral("broadcast.notifications"), QStringLiteral("Leaders"),
        QStringLiteral(
            "Other leaders are asking you to post or share something on their behalf. Approve, reject, or refine."),
        QStringLiteral("Requests from"),
        QStringLiteral("your party head asking you to retweet a policy statement, or a candidate asking you to share "
                       "their rally invite."));
    spec.empty = [](const ListQuery &) {
        return emptyState(glyph::kInbox, QStringLiteral("No pending actions"),
            QStringLiteral("Pending broadcast requests will appear here"));
    };
    spec.skeletonRows = 5;
    spec.skeletonRow = [] { return skeletonCard(false); };
    spec.pullToRefresh = true;
    failLikeTheLists(spec, broadcasts::requestsFailure());
    spec.loadMoreAt = 0.9;
    spec.padding = QMargins(12, 0, 12, 16);
    return spec;
}

// params comes by value because the coroutine may be suspended at co_await, when a reference could
// dangle; http is a plain pointer and must outlive the fetch. params.limit is not passed to
// fetchRequests; listedPage numbers the rows with it.
QCoro::Task<PaginatedResponse<Listed>> BroadcastRequestsPage::fetch(DioClient *http, PaginationParams params)
{
    const broadcasts::Page page = co_await broadcasts::fetchRequests(http, int(params.page));
    co_return listedPage(page, params);
}

ListPage<Listed>::Rows BroadcastRequestsPage::rows(BroadcastRequestsPage *page, DioClient &http)
{
    Rows rows;
    rows.pageSize = broadcasts::kPageSize;
    rows.fetch = [http = &http](PaginationParams params, const ListQuery &) { return fetch(http, params); };
    rows.id = [](const Listed &item) { return QString::number(item.index); };
    // The id is a position, so after a reload it may stand for another request; the whole object
    // as compact JSON tells the two apart.
    rows.fingerprint = [](const Listed &item) { return QJsonDocument(item.json).toJson(QJsonDocument::Compact); };
    rows.row = [page](const Listed &item, ListRowState) { return page->card(item.json); };
    rows.detailLocation = [](const Listed &item) { return detailLocation(item.json); };
    return rows;
}

// The choice turns on whether "text" is present and not null, not on whether it is empty. {"text":
// null, "caption": "Rally"} gives "Rally"; with "text" as an empty string the preview is empty and
// card leaves it out. A content that is not an object is passed over for "contentPreview".
QString BroadcastRequestsPage::contentPreview(const QJsonObject &request)
{
    const QJsonValue content = request.value(QStringLiteral("content"));
    if (content.isObject()) {
        const QJsonObject object = content.toObject();
        const QString text = textOf(object, QStringLiteral("text"));
        return object.contains(QStringLiteral("text")) && !object.value(QStringLiteral("text")).isNull()
            ? text
            : textOf(object, QStringLiteral("caption"));
    }
    return textOf(request, QStringLiteral("contentPreview"));
}

// Empty parts are dropped before joining, so no stray separator appears: "retweet" without a
// campaign gives just "RETWEET".
QString BroadcastRequestsPage::subtitle(const QJsonObject &request)
{
    QStringList parts;
    const QString action = textOf(request, QStringLiteral("action")).toUpper();
    if (!action.isEmpty())
        parts.append(action);
    const QString campaign = textOf(request, QStringLiteral("campaignName"));
    if (!campaign.isEmpty())
        parts.append(campaign);
    return parts.join(QStringLiteral(" • "));
}

// textOf turns a numeric id into text, so 42 works like "42". A missing, null or empty id gives no
// location.
std::optional<QString> BroadcastRequestsPage::detailLocation(const QJsonObject &request)
{
    const QString id = textOf(request, QStringLiteral("id"));
    if (id.isEmpty())
        return std::nullopt;
    return pathsegment::location(QStringLiteral("/pending-action"), id);
}

QWidget *BroadcastRequestsPage::card(const QJsonObject &request) const
{
    QBoxLayout *column = nullptr;
    // Qualified because the member function of the same name hides the one in the namespace.
    CleanContainer *frame = broadcastview::card(column);
    frame->setObjectName(QStringLiteral("requestCard"));
    frame->setCursor(detailLocation(request) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString platform = textOf(request, QStringLiteral("platform"));

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new PlatformTile(platform), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = kit::text(TextRole::BodyLarge, platformName(platform), {}, 600);
    name->setObjectName(QStringLiteral("requestPlatform"));
    names->addWidget(name);
    auto *sub = kit::text(TextRole::BodyMedium, subtitle(request), requestSecondary);
    sub->setObjectName(QStringLiteral("requestSubtitle"));
    sub->setMaxLines(1);
    names->addWidget(sub);
    head->addLayout(names, 1);
    head->addWidget(
        badgePill({ glyph::kInProgress, QColor::fromRgba(kIndigo), QStringLiteral("PENDING") }), 0, Qt::AlignTop);
    column->addLayout(head);

    const QString preview = contentPreview(request);
    if (!preview.isEmpty()) {
        auto *text = kit::text(TextRole::BodyMedium, preview, requestSecondary);
        text->setObjectName(QStringLiteral("requestPreview"));
        text->setWordWrap(true);
        text->setMaxLines(2);
        column->addWidget(text);
    }

    // The age is worked out once, when the card is built, and does not move on by itself. Without
    // a createdAt the text is empty and the clock stands alone.
    column->addLayout(footerRow(relativeDate(textOf(request, QStringLiteral("createdAt")), m_context.now())));
    return frame;
}
