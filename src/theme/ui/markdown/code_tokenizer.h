#pragma once

#include "theme/ui/markdown/code_highlighter.h"

#include <QStringView>
#include <optional>

// The colours of code in the languages the view tokenizes itself: one pass
// over the block's text, a few microseconds for a reply's block, so such
// code is coloured inside its first layout. The tokens and their colours are
// those of the language definitions the highlighting plugin reads (the
// tests hold the two side by side); the plugin colours every other language.
namespace codetokens {

// The colours of the code, adjacent ranges of one colour joined; none when
// the language (in any case, spaces around it) is not one of ours, or when
// the code holds a carriage return or form feed, which the definitions'
// expressions take for the end of a line (the plugin then colours it).
std::optional<QList<CodeHighlighter::Range>> colour(QStringView language, QStringView code);

} // namespace codetokens
