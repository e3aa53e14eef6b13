#pragma once

#include <QPointer>
#include <QString>
#include <optional>

class FloatingComposerSession;

// Drops the composer capabilities a surface declared once the route path
// changes, before any page of the new location is built, so a page that
// declares its own while it is built keeps them. A change of the query alone
// (a filter, a search) keeps them: the surface is the same. A pop back to a
// page is a change of path too, so a page that declares capabilities does it
// again each time it is shown.
class ComposerRouteReset
{
public:
    explicit ComposerRouteReset(FloatingComposerSession *session);

    // The path (without query) the router is about to show.
    void navigatingTo(const QString &path);

private:
    QPointer<FloatingComposerSession> m_session;
    std::optional<QString> m_lastPath;
};
