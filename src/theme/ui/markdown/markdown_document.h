#pragma once

#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/markdown/markdown_blocks.h"
#include "theme/ui/markdown/markdown_style.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

// One message's markdown, parsed and laid out for painting: no widget and no
// QTextDocument, so a transcript can paint many of them as rows. The source
// is kept as pieces cut at blank lines (markdownCutPoints); a new text that
// shares its leading pieces with the old keeps their blocks and layouts, so
// a streaming message parses and lays out only its open tail.
class MarkdownDocument
{
public:
    explicit MarkdownDocument(MarkdownWidgetVariant variant = MarkdownWidgetVariant::Conversation,
        std::optional<QColor> textColor = std::nullopt);
    ~MarkdownDocument();
    MarkdownDocument(const MarkdownDocument &) = delete;
    MarkdownDocument &operator=(const MarkdownDocument &) = delete;

    void setVariant(MarkdownWidgetVariant variant);
    void setTextColor(std::optional<QColor> color);
    MarkdownWidgetVariant variant() const { return m_variant; }

    // False when the text is the one already shown (no work done).
    bool setText(const QString &text);
    const QString &text() const { return m_text; }

    // Lays out at a width and returns the height. Free when neither the
    // width, the text nor the theme changed since the last call.
    qreal layout(qreal width);
    qreal height() const { return m_height; }
    // The widest line, or the full width where a code block or table is.
    qreal naturalWidth() const { return m_naturalWidth; }

    void draw(QPainter &painter, const QPointF &origin, const QRectF &exposed = QRectF()) const;

    // The link under a point in document coordinates, or an empty text.
    QString linkAt(const QPointF &pos) const;

    // A place in the text: a block (counted over the whole document) and a
    // character offset in it. Paragraphs, headings, list items and code
    // are selectable; tables and rules are not.
    struct TextPosition
    {
        int block = 0;
        int offset = 0;
        auto operator<=>(const TextPosition &) const = default;
    };
    std::optional<TextPosition> positionAt(const QPointF &pos) const;
    // Anchor and focus in either order; equal ones clear the selection.
    void setSelection(TextPosition anchor, TextPosition focus);
    void clearSelection();
    bool hasSelection() const { return m_selectionStart < m_selectionEnd; }
    QString selectedText() const;

    struct CodeBlock
    {
        QRectF rect; // the filled area, document coordinates
        QString code;
        qreal contentWidth = 0; // of the longest line
        qreal viewportWidth = 0; // what the box shows of it
        qreal scroll = 0; // how far it is scrolled sideways
        bool awaitingColours = false; // laid out plain until the highlighter answers
    };
    QList<CodeBlock> codeBlocks() const;
    // Long code lines scroll sideways inside their box; false when the block
    // was already at that end (or fits).
    bool scrollCode(int codeBlock, qreal dx);

    QList<MarkdownBlock> blocks() const;
    int blockCount() const;
    QString plainText() const;

    // What the last setText and layout had to redo, for tests and benches.
    struct WorkStats
    {
        int reusedPieces = 0;
        int parsedPieces = 0;
        int laidOutBlocks = 0;
    };
    WorkStats lastWork() const { return m_stats; }

    // Called when code laid out plain has taken its colours: the owner
    // repaints (sizes do not change). Code whose colours are known from an
    // earlier layout is coloured at once.
    void setRecolourHandler(std::function<void()> handler);

    // The fonts and span formats of a style, shared by its documents.
    struct Looks;

private:
    struct LaidBlock;
    struct Piece;

    void invalidateLayout();
    void layoutPiece(Piece &piece, qreal width);
    qreal layoutBlock(const MarkdownBlock &block, LaidBlock &laid, qreal width);
    void layoutCode(const MarkdownBlock &block, LaidBlock &laid, const QList<CodeHighlighter::Range> &colours) const;
    void applyColours();
    // Where the links of a laid-out piece are, in its own coordinates.
    static void findLinks(Piece &piece);
    QList<CodeHighlighter::Range> provisionalColours(const MarkdownBlock &block) const;
    LaidBlock *codeLaid(int codeBlock);
    Looks &looks() const;

    MarkdownWidgetVariant m_variant;
    std::optional<QColor> m_textColor;
    MarkdownStyle m_style;
    mutable std::shared_ptr<Looks> m_looks; // m_style's, found or made when first needed
    QString m_text;
    MarkdownCutScanner m_cuts;
    std::vector<std::unique_ptr<Piece>> m_pieces;
    qreal m_width = -1;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    WorkStats m_stats;
    TextPosition m_selectionStart;
    TextPosition m_selectionEnd;
    std::function<void()> m_onRecoloured;
    // The code block coloured last, for a block that grows from it.
    struct ColouredCode
    {
        QString language;
        QString code;
        QList<CodeHighlighter::Range> colours;
    };
    ColouredCode m_lastCode;
    // Ends the highlighter's pending answers to this document with it.
    std::unique_ptr<QObject> m_colourContext;
};
