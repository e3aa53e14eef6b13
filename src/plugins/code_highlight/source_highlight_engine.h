#pragma once

#include "theme/ui/markdown/code_highlight_plugin.h"

#include <memory>

// Colours code with the source-highlight library. Language definitions are
// loaded once per language (a load costs milliseconds).
class SourceHighlightEngine : public CodeHighlightEngine
{
public:
    explicit SourceHighlightEngine(QString dataDirectory);
    ~SourceHighlightEngine() override;

    std::optional<QList<CodeHighlighter::Range>> highlight(const QString &language, const QString &code) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
