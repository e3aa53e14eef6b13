/*
 * Holds one page's snapshot builder with its owner and optional route, and runs it only when a
 * snapshot is asked for.
 */
#include "state/active_screen_context.h"

void ActiveScreenContext::setBuilder(const QObject *owner, Builder builder, std::optional<QString> route)
{
    // An empty builder counts as a clear, so it has an effect only for the current owner.
    if (!builder) {
        clearBuilder(owner);
        return;
    }
    m_owner = owner;
    m_builder = std::move(builder);
    m_route = std::move(route);
    emit changed();
}

void ActiveScreenContext::clearBuilder(const QObject *owner)
{
    if (!m_builder || owner != m_owner)
        return;
    m_owner = nullptr;
    m_builder = nullptr;
    m_route.reset();
    emit changed();
}

std::optional<ScreenSnapshot> ActiveScreenContext::snapshotForRoute(const QString &path) const
{
    if (!m_builder)
        return std::nullopt;
    if (m_route && *m_route != path)
        return std::nullopt;
    return m_builder();
}
