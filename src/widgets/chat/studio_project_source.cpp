/*
 * Keeps one process-wide pointer to the project source: null until install() sets it, not owned
 * here, and nulled again by the reset registered with ProcessWide.
 */
#include "widgets/chat/studio_project_source.h"

#include "utils/process_wide.h"

namespace {

StudioProjectSource *&installedSource()
{
    static StudioProjectSource *source = nullptr;
    static const ProcessWide::Registrar reset("StudioProjectSource.current", [] { source = nullptr; });
    return source;
}

} // namespace

StudioProjectSource *StudioProjectSource::current()
{
    return installedSource();
}

void StudioProjectSource::install(StudioProjectSource *source)
{
    installedSource() = source;
}
