#pragma once

#include "pages/broadcasts/broadcast_display.h"
#include "theme/ui/elegant_list_controls.h"
#include "widgets/page/list_page.h"

#include <QPointer>
#include <memory>

// "My Broadcasts": the broadcasts sent on the user's behalf, twenty a page
// in the service's order, filtered by status with one pill; a card opens its
// broadcast.
class BroadcastActivityPage : public ListPage<broadcastview::Listed>
{
    Q_OBJECT

public:
    explicit BroadcastActivityPage(const PageContext &context, QWidget *parent = nullptr);

    struct StatusFilter
    {
        QString value;
        QString label;
        char32_t glyph;
    };
    // "ALL", "IN_PROGRESS", "COMPLETED", "FAILED", in the pill's order.
    static const QList<StatusFilter> &statusFilters();

    const QString &statusFilter() const { return *m_status; }
    // Another value reloads from page 1; the same one sends nothing.
    void setStatusFilter(const QString &status);
    ElegantListControls *controls() const { return m_controls; }

    // "/broadcast/saga/" + the encoded id; none without a usable id.
    static std::optional<QString> detailLocation(const QJsonObject &saga);
    // The count chips' texts in their order ("3 posts", "1 failed").
    static QStringList countTexts(const QJsonObject &saga);

private:
    // The filter is shared with the fetch, which the list first calls while
    // the page is still being built.
    BroadcastActivityPage(const PageContext &context, std::shared_ptr<QString> status, QWidget *parent);
    static Spec spec();
    static Rows rows(BroadcastActivityPage *page, std::shared_ptr<QString> status, DioClient &http);
    static QCoro::Task<PaginatedResponse<broadcastview::Listed>> fetch(
        DioClient *http, PaginationParams params, QString status);
    QWidget *card(const QJsonObject &saga) const;
    void showPill();

    std::shared_ptr<QString> m_status;
    QPointer<ElegantListControls> m_controls;
};
