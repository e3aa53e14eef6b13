/*
 * Compares each path with the one before and resets the session's capabilities when they differ.
 */
#include "state/composer_route_reset.h"

#include "state/floating_composer_session.h"

ComposerRouteReset::ComposerRouteReset(FloatingComposerSession *session)
    : m_session(session)
{ }

void ComposerRouteReset::navigatingTo(const QString &path)
{
    // The first path has no predecessor, so it resets nothing.
    const bool changed = m_lastPath && *m_lastPath != path;
    m_lastPath = path;
    if (changed && m_session)
        m_session->resetCapabilities();
}
