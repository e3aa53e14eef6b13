/*
 * Builds a new source-highlight engine per call, owned by the caller.
 */
#include "code_highlight_plugin_entry.h"

#include "source_highlight_engine.h"

std::unique_ptr<CodeHighlightEngine> SourceHighlightPlugin::createEngine(const QString &dataDirectory)
{
    return std::make_unique<SourceHighlightEngine>(dataDirectory);
}
