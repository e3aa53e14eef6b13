#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <array>
#include <optional>

// The five looks of the markdown view, in this order.
enum class MarkdownWidgetVariant { Standard, Compact, Conversation, Digest, Reasoning };

// Every per-variant measure of the markdown view in one place. Colours are
// read from the theme when the style is made, so a theme change needs a new
// style (the document does that on its own).
struct MarkdownStyle
{
    TextStyle paragraph;
    std::array<TextStyle, 6> headings; // H1..H6
    TextStyle link;
    TextStyle inlineCode;
    QColor inlineCodeBackground;
    TextStyle code; // code blocks
    QColor textColor;
    qreal listMarkerWidth = 30;
    qreal listItemGap = 12;
    qreal blockGap = 8; // above and below every top-level block
    qreal quoteIndent = 16;
    QMarginsF cellPadding { 12, 12, 12, 12 };
    qreal codePadding = 16;
    qreal codeMargin = 8;
    bool dark = false; // the theme the colours were read from
};

MarkdownStyle markdownStyle(MarkdownWidgetVariant variant, std::optional<QColor> textColor = std::nullopt);
