#pragma once

#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <memory>
#include <optional>

class SingleEntityScreenContext;

// What the service answered for one broadcast: none when it sent no data.
struct BroadcastSaga
{
    std::optional<QJsonObject> saga;
};

// "Broadcast Details": one broadcast's header (title, status, who started
// it, when, the conversation it came from) and its posts, one card each
// with platform, action, status, author, text, media, the live post and the
// failure; told to the assistant as "This broadcast".
class BroadcastSagaPage : public DetailPage<BroadcastSaga>
{
    Q_OBJECT

public:
    // conversationId: the route's query, which wins over the broadcast's own
    // even when it is empty.
    BroadcastSagaPage(
        const PageContext &context, QString sagaId, std::optional<QString> conversationId, QWidget *parent = nullptr);
    ~BroadcastSagaPage() override;

    // The route's conversation id when given, else the broadcast's; the link
    // shows only when it is not empty.
    static QString conversationTarget(const std::optional<QString> &fromRoute, const QJsonObject &saga);
    // What the assistant is told: "id", then status, title, message,
    // platform and actionsCount where the broadcast has them.
    static QJsonObject serialize(const QString &sagaId, const QJsonObject &saga);

    // The media blocks a post shows, as (kind, address) in order: "image"
    // for a picture, "other" for the grey box.
    static QList<std::pair<QString, QString>> mediaOf(const QJsonObject &post);

private:
    static Spec spec(const PageContext &context, const QString &sagaId, const std::optional<QString> &conversationId);

    QString m_sagaId;
    // Last, so it goes first and never reads a record being taken down.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
