#pragma once

#include "models/social/social_update.h"
#include "widgets/page/detail_page.h"

#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class SingleEntityScreenContext;

// One update in full: where it came from, its title, its story with how
// relevant it is and why, its link and its engagement figures. Drawn from
// the item the feed handed over, or fetched by its platform id for a
// location opened from elsewhere ("/updates/<id>?platform=<word>"); a fetch
// that finds nothing or fails shows the failure with Retry. While an item
// is shown the assistant is told which one ("updates.detail").
class UpdateDetailPage : public DetailPage<SocialUpdate>
{
    Q_OBJECT

public:
    UpdateDetailPage(const PageContext &context, SocialUpdate update, QWidget *parent = nullptr);
    UpdateDetailPage(const PageContext &context, QString postId, QString platform, QWidget *parent = nullptr);
    ~UpdateDetailPage() override;

    QAction *openSourceAction() const { return m_shared->openSource; }
    // The platform's name once loaded; "Loading…", or "Post unavailable"
    // after a failure, before.
    QString shownTitle() const;
    // The item as the assistant reads it: "id", "title",
    // "platform" (the content type's word), "publishedAt", then "url" when
    // not empty and "relevanceScore" when rated.
    static QJsonObject serialize(const SocialUpdate &update);

private:
    // What the spec's closures read lives in a holder they share: a
    // handed-over update loads while the base is still being built, before
    // any member here.
    struct Shared
    {
        QPointer<QAction> openSource;
        bool failed = false;
    };
    using ActionSlot = std::shared_ptr<Shared>;
    UpdateDetailPage(const PageContext &context, std::optional<SocialUpdate> handed, QString postId, QString platform,
        ActionSlot openSource, QWidget *parent);
    static Spec spec(
        DioClient *http, std::optional<SocialUpdate> handed, QString postId, QString platform, ActionSlot openSource);
    static QList<KeyedColumn::Entry> sections(const SocialUpdate &update, const ActionSlot &shared);
    void openSource() const;

    ActionSlot m_shared;
    // Last: it goes first, before the record its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
