#pragma once

#include "models/screen_snapshot.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// The snapshot builder of the page that is open now. Every builder given
// replaces the one held: a page rebuilt with new items sets a new builder
// that captures them. A builder is set together with its owner, and only the
// current owner may clear it: an old page's deleteLater can run after the new
// page set its builder, and keyed clearing keeps the new one.
class ActiveScreenContext : public QObject
{
    Q_OBJECT

public:
    using Builder = std::function<std::optional<ScreenSnapshot>()>;

    explicit ActiveScreenContext(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // route empty = the builder answers for every route.
    void setBuilder(const QObject *owner, Builder builder, std::optional<QString> route = std::nullopt);
    // Clears the builder only when owner set the current one.
    void clearBuilder(const QObject *owner);

    bool hasBuilder() const { return static_cast<bool>(m_builder); }
    bool isOwner(const QObject *owner) const { return owner && owner == m_owner && hasBuilder(); }
    std::optional<QString> route() const { return m_route; }
    std::optional<ScreenSnapshot> snapshotForRoute(const QString &path) const;

signals:
    void changed();

private:
    const QObject *m_owner = nullptr;
    Builder m_builder;
    std::optional<QString> m_route;
};
