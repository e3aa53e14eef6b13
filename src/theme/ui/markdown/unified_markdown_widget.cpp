/*
 * Shows a markdown text as a column of widgets, one per piece. Changes of text, variant or
 * artifact URLs go through rebuild(), which splits the text, keeps the leading views that still
 * fit, replaces the rest and refills the layout. A colour change updates the existing views in
 * place instead. After rebuild(), m_pieces and m_views run in parallel, so an index means the same
 * piece in both.
 */
#include "theme/ui/markdown/unified_markdown_widget.h"

#include "theme/ui/markdown/markdown_block_view.h"
#include "theme/ui/markdown/markdown_section_views.h"
#include "utils/process_wide.h"

#include <QBoxLayout>

namespace {

// One builder shared by all instances. The lambda needs no capture, because the builder is a
// static.
UnifiedMarkdownWidget::LinkCardBuilder &linkCardBuilder()
{
    static UnifiedMarkdownWidget::LinkCardBuilder builder;
    static const ProcessWide::Registrar reset("UnifiedMarkdownWidget.linkCardBuilder", [] { builder = {}; });
    return builder;
}

// Dynamic property holding the kind a view was made for. The widget's class cannot tell, since a
// LinkCard piece may be shown by a MarkdownBlockView.
constexpr char kPieceKind[] = "markdownPieceKind";

// Space around each piece in the column.
int marginFor(MarkdownPiece::Kind kind)
{
    return kind == MarkdownPiece::Kind::Markdown ? 4 : 8;
}

} // namespace

// Widgets that already exist are not rebuilt here; they use the new builder at their next
// rebuild().
void UnifiedMarkdownWidget::setLinkCardBuilder(LinkCardBuilder builder)
{
    linkCardBuilder() = std::move(builder);
}

UnifiedMarkdownWidget::UnifiedMarkdownWidget(MarkdownWidgetVariant variant, QWidget *parent)
    : QWidget(parent)
    , m_variant(variant)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void UnifiedMarkdownWidget::setText(const QString &text)
{
    // Blank text has no views, so setting it again runs rebuild(), which then has next to nothing
    // to do.
    if (text == m_text && !m_views.isEmpty())
        return;
    m_text = text;
    rebuild();
}

void UnifiedMarkdownWidget::setVariant(MarkdownWidgetVariant variant)
{
    if (variant == m_variant)
        return;
    m_variant = variant;
    // Every piece view takes the variant at creation.
    qDeleteAll(m_views);
    // Must be emptied before rebuild(), which would otherwise read the kind property of deleted
    // widgets.
    m_views.clear();
    rebuild();
}

void UnifiedMarkdownWidget::setTextColor(std::optional<QColor> color)
{
    m_textColor = color;
    for (qsizetype i = 0; i < m_views.size() && i < m_pieces.size(); ++i) {
        // The cast holds because viewFor() makes a MarkdownBlockView for each piece of this kind.
        if (m_pieces[i].kind == MarkdownPiece::Kind::Markdown)
            static_cast<MarkdownBlockView *>(m_views[i])->setTextColor(color);
    }
}

void UnifiedMarkdownWidget::setArtifactUrls(const QSet<QString> &urls)
{
    if (urls == m_artifactUrls)
        return;
    m_artifactUrls = urls;
    rebuild();
}

QList<QWidget *> UnifiedMarkdownWidget::pieceViews() const
{
    return m_views;
}

// Blank text takes no space at all.
QSize UnifiedMarkdownWidget::sizeHint() const
{
    return m_pieces.isEmpty() ? QSize(0, 0) : QWidget::sizeHint();
}

int UnifiedMarkdownWidget::heightForWidth(int width) const
{
    return m_pieces.isEmpty() ? 0 : m_column->totalHeightForWidth(width);
}

QWidget *UnifiedMarkdownWidget::viewFor(const MarkdownPiece &piece)
{
    QWidget *view = nullptr;
    switch (piece.kind) {
    case MarkdownPiece::Kind::Markdown: {
        auto *block = new MarkdownBlockView(m_variant, this);
        block->setTextColor(m_textColor);
        view = block;
        break;
    }
    case MarkdownPiece::Kind::WhyThisMatters:
        view = new MarkdownSectionBox(MarkdownSectionBox::Tone::WhyThisMatters, m_variant, this);
        break;
    case MarkdownPiece::Kind::Relevance:
        view = new MarkdownSectionBox(MarkdownSectionBox::Tone::Relevance, m_variant, this);
        break;
    case MarkdownPiece::Kind::UrlBox:
        view = new MarkdownUrlBox(this);
        break;
    case MarkdownPiece::Kind::LinkCard:
        // The builder may be unset or may return null; both fall back to a markdown block, so the
        // view is not null when its property is set below.
        view = linkCardBuilder() ? linkCardBuilder()(piece.url, piece.label, this) : nullptr;
        if (!view) {
            auto *block = new MarkdownBlockView(m_variant, this);
            block->setTextColor(m_textColor);
            view = block;
        }
        break;
    }
    view->setProperty(kPieceKind, int(piece.kind));
    return view;
}

void UnifiedMarkdownWidget::updateView(QWidget *view, const MarkdownPiece &piece)
{
    // Chosen by the widget's class, not the piece's kind, so a LinkCard piece that fell back to a
    // block still gets its text. A card of another class is left as its builder made it.
    if (auto *block = qobject_cast<MarkdownBlockView *>(view))
        block->setText(piece.text);
    else if (auto *box = qobject_cast<MarkdownSectionBox *>(view))
        box->setText(piece.text);
    else if (auto *url = qobject_cast<MarkdownUrlBox *>(view))
        url->setLine(piece.text);
}

void UnifiedMarkdownWidget::rebuild()
{
    if (m_text.trimmed().isEmpty()) {
        m_pieces.clear();
    } else {
        ProcessedMarkdown processed = processSpecialSections(m_text, m_artifactUrls, bool(linkCardBuilder()));
        // Without special lines the whole text is one block, unchanged.
        if (processed.hasSpecialSections)
            m_pieces = std::move(processed.pieces);
        else
            m_pieces = { MarkdownPiece { MarkdownPiece::Kind::Markdown, m_text, {}, {} } };
    }
    // Views are kept by position while their kind stays, so a streaming
    // message keeps its laid-out pieces and only the tail changes.
    qsizetype keep = 0;
    // Stops at the first mismatch: if Markdown, UrlBox, Markdown becomes Markdown, Relevance,
    // Markdown, one view is kept and two are made anew. A link card also stops it, as updateView()
    // has no way to give a card a new address.
    while (keep < m_views.size() && keep < m_pieces.size()
        && m_views[keep]->property(kPieceKind).toInt() == int(m_pieces[keep].kind)
        && m_pieces[keep].kind != MarkdownPiece::Kind::LinkCard)
        ++keep;
    while (m_views.size() > keep) {
        QWidget *view = m_views.takeLast();
        // deleteLater() leaves the widget alive until control returns to the event loop, so
        // without this it could still be seen in its old place.
        view->hide();
        view->deleteLater();
    }
    // Deletes only the layout's items and spacings. The kept views remain children of this widget
    // and are added again below.
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        if (i >= m_views.size())
            m_views.append(viewFor(m_pieces[i]));
        updateView(m_views[i], m_pieces[i]);
        // A lone block needs no margins: it renders exactly as plain markdown.
        const int margin = m_pieces.size() == 1 && m_pieces[i].kind == MarkdownPiece::Kind::Markdown
            ? 0
            : marginFor(m_pieces[i].kind);
        // Margins of neighbours add up: a Markdown piece (4) above a URL box (8) leaves 12 between
        // them.
        m_column->addSpacing(margin);
        m_column->addWidget(m_views[i]);
        m_column->addSpacing(margin);
        // Qt does not show a child by itself when it is created under a parent that is already
        // visible.
        m_views[i]->show();
    }
    updateGeometry();
}
