#pragma once

#include "theme/ui/markdown/code_highlight_plugin.h"

#include <QObject>

// The entry point the markdown view's loader asks for an engine.
class SourceHighlightPlugin : public QObject, public CodeHighlightPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CodeHighlightPlugin_iid)
    Q_INTERFACES(CodeHighlightPlugin)

public:
    std::unique_ptr<CodeHighlightEngine> createEngine(const QString &dataDirectory) override;
};
