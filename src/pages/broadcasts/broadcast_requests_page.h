#pragma once

#include "pages/broadcasts/broadcast_display.h"
#include "widgets/page/list_page.h"

// "Broadcast Requests": what other leaders ask the user to post or share,
// twenty a page in the service's order; a card opens the approval page of
// its pending action, where it is approved, rejected or refined.
class BroadcastRequestsPage : public ListPage<broadcastview::Listed>
{
    Q_OBJECT

public:
    explicit BroadcastRequestsPage(const PageContext &context, QWidget *parent = nullptr);

    // The content's "text", else its "caption", when it is an object; else
    // "contentPreview"; else "".
    static QString contentPreview(const QJsonObject &request);
    // The action upper-cased and the campaign, the empty ones left out, " • " between.
    static QString subtitle(const QJsonObject &request);
    // "/pending-action/" + the encoded id; none without a usable id.
    static std::optional<QString> detailLocation(const QJsonObject &request);

private:
    static Spec spec();
    static Rows rows(BroadcastRequestsPage *page, DioClient &http);
    static QCoro::Task<PaginatedResponse<broadcastview::Listed>> fetch(DioClient *http, PaginationParams params);
    QWidget *card(const QJsonObject &request) const;
};
