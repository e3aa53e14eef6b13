// Feeds arbitrary text to the markdown block builder, the cut points and the
// special-line preprocessing. None may crash or break its own shape: spans
// inside their text, full table rows, increasing cuts that each parse.
#include "theme/ui/markdown/markdown_blocks.h"
#include "utils/markdown_special_sections.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "markdown_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Inputs above 65536 bytes return before any parsing.
    if (size > 64 * 1024)
        return 0;
    // Invalid UTF-8 becomes replacement characters here, so spans and cuts below count UTF-16
    // units of this text, not bytes of the input.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<MarkdownBlock> whole = parseMarkdownBlocks(text);
    for (const MarkdownBlock &block : whole) {
        for (const MarkdownSpan &span : block.content.spans) {
            // An empty span is a fault too. A span with start 3 and length 2 fits a text of 5
            // units but not one of 4.
            if (span.start < 0 || span.length <= 0 || span.start + span.length > block.content.text.size())
                fault("a span lies outside its text");
        }
        for (const auto &row : block.rows) {
            if (row.size() != block.columns())
                fault("a table row has another cell count than its header");
        }
    }

    const QList<int> cuts = markdownCutPoints(text);
    // Even an empty text must give the cut 0.
    if (cuts.isEmpty() || cuts.first() != 0)
        fault("the cut points do not start at 0");
    QList<MarkdownBlock> pieces;
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (i > 0 && cuts[i] <= cuts[i - 1])
            fault("the cut points are not increasing");
        // Each piece ends where the next begins, and the last runs to the end: cuts 0 and 7 in a
        // text of 12 give 0 to 7 and 7 to 12.
        const int end = i + 1 < cuts.size() ? cuts[i + 1] : int(text.size());
        pieces.append(parseMarkdownBlocks(QStringView(text).mid(cuts[i], end - cuts[i])));
    }
    const ProcessedMarkdown processed = processSpecialSections(text, {}, true);
    for (const MarkdownPiece &piece : processed.pieces) {
        // Pieces of other kinds may have blank text.
        if (piece.kind == MarkdownPiece::Kind::Markdown && piece.text.trimmed().isEmpty())
            fault("a blank markdown section was kept");
    }
    return 0;
}
