#pragma once

#include "theme/ui/markdown/code_highlighter.h"

#include <QtPlugin>
#include <memory>
#include <optional>

// The colouring of code blocks. It sits in a plugin because its library and
// the regex library under it are a few megabytes mapped at every start, and
// most sessions show no code at all: the view loads it with the first block.
class CodeHighlightEngine
{
public:
    virtual ~CodeHighlightEngine() = default;

    // Coloured ranges of the code, or nothing when the language has no
    // definition (the caller then tries its default language).
    virtual std::optional<QList<CodeHighlighter::Range>> highlight(const QString &language, const QString &code) = 0;
};

class CodeHighlightPlugin
{
public:
    virtual ~CodeHighlightPlugin() = default;

    // An engine reading its language definitions from dataDirectory.
    virtual std::unique_ptr<CodeHighlightEngine> createEngine(const QString &dataDirectory) = 0;
};

#define CodeHighlightPlugin_iid "client.CodeHighlightPlugin/1"
Q_DECLARE_INTERFACE(CodeHighlightPlugin, CodeHighlightPlugin_iid)
