/*
 * Builds the two faces of a markdown buffer, a rendered preview and a plain text editor, both laid
 * on the same paper sheet. The editor works directly on the buffer's text document, so typing
 * changes the buffer itself; the preview listens for the buffer's change signal and renders its
 * text again when visible. MarkdownDocumentBody stacks the two and switches between them as the
 * view mode changes.
 */
#include "widgets/artifact_panel/markdown_document_views.h"

#include "services/documents/markdown_buffer.h"
#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/smooth_painter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QStackedLayout>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

class SheetPaper : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // The inset is half the 0.5 pen width, so the whole outline falls inside the widget and is
        // not clipped at its edges.
        const QPainterPath path = roundedRectPath(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8);
        painter.fillPath(path, AppTheme::documentCanvas());
        QPen pen(AppTheme::bdrHairline());
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawPath(path);
    }
};

QFont editorFont()
{
    QFont font;
    // Qt takes the first family that is installed; the style hint steers the fallback when none
    // is.
    font.setFamilies({ QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Courier New"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return font;
}

} // namespace

DocumentSheet::DocumentSheet(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_paper(new SheetPaper(this))
{
    auto *outer = kit::rowLayout(this, { 24, 24, 24, 24 });
    outer->addStretch(0);
    // Beyond this width the stretches on both sides share the rest, which keeps the paper centred;
    // in a narrower panel the paper takes all the room between the margins.
    m_paper->setMaximumWidth(800);
    m_paper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(m_paper, 1);
    outer->addStretch(0);
    auto *inner = kit::columnLayout(m_paper, { 56, 48, 56, 64 });
    // The content arrives without a parent from both views here; from now on the paper owns it.
    content->setParent(m_paper);
    inner->addWidget(content);
}

MarkdownView::MarkdownView(MarkdownBuffer *buffer, QWidget *parent)
    : QScrollArea(parent)
    , m_buffer(buffer)
{
    setObjectName(QStringLiteral("markdownView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(this);
    auto *column = kit::columnLayout(page, { 0, 0, 0, 0 });
    m_renderer = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Digest, nullptr);
    // A short document's sheet still fills the visible height.
    auto *sheet = new DocumentSheet(m_renderer, page);
    // The paper's layout is the column made in DocumentSheet's constructor, which is what the cast
    // relies on. The stretch takes the spare height below the text.
    static_cast<QVBoxLayout *>(sheet->paper()->layout())->addStretch(1);
    column->addWidget(sheet, 1);
    setWidget(page);
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    if (m_buffer)
        connect(m_buffer, &Artifact::changed, this, [this] {
            // A hidden preview just notes the change, so a long run of edits costs one rendering
            // when it is next shown.
            m_stale = true;
            if (isVisible())
                refresh();
        });
}

void MarkdownView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_stale)
        refresh();
}

void MarkdownView::refresh()
{
    m_stale = false;
    // Rendering is skipped when the text is the same, for example after an edit that was undone
    // while the view was hidden.
    if (m_buffer && m_renderer->text() != m_buffer->rawMarkdown())
        m_renderer->setText(m_buffer->rawMarkdown());
}

void MarkdownEditorView::bindPlainText(QPlainTextEdit *editor, MarkdownBuffer *buffer)
{
    QTextDocument *document = buffer->textDocument();
    // QPlainTextEdit accepts a document only with this kind of layout. It is installed once and
    // then kept, so another editor bound to the same document does not replace the layout under
    // the first. The buffer must not be null here; the constructor below checks before calling.
    if (!qobject_cast<QPlainTextDocumentLayout *>(document->documentLayout()))
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    editor->setDocument(document);
}

// The text field is created for the base class, which is built before m_editor, so content()
// already returns it and its type is known.
MarkdownEditorView::MarkdownEditorView(MarkdownBuffer *buffer, QWidget *parent)
    : DocumentSheet(new QPlainTextEdit, parent)
    , m_editor(static_cast<QPlainTextEdit *>(content()))
{
    m_editor->setObjectName(QStringLiteral("markdownEditor"));
    if (buffer)
        bindPlainText(m_editor, buffer);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(editorFont());
    m_editor->setPlaceholderText(QStringLiteral("Start typing Markdown…"));
    m_editor->setCursorWidth(2);
    m_editor->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, AppTheme::txtPrimary());
    palette.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary());
    m_editor->setPalette(palette);
    m_editor->viewport()->setAutoFillBackground(false);
    // The paper is the field: no box of its own, no focus frame.
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
}

MarkdownDocumentBody::MarkdownDocumentBody(
    MarkdownBuffer *buffer, ArtifactViewModeController *viewMode, QWidget *parent)
    : QWidget(parent)
    , m_buffer(buffer)
{
    setObjectName(QStringLiteral("markdownDocumentBody"));
    // Must exist before apply(), which, like shown(), casts layout() to this type.
    new QStackedLayout(this);
    // Without a controller the body starts in preview, and nothing connected here switches it.
    apply(viewMode ? viewMode->mode() : ArtifactViewMode::Preview);
    if (viewMode)
        connect(
            viewMode, &ArtifactViewModeController::modeChanged, this, [this](ArtifactViewMode mode) { apply(mode); });
}

QWidget *MarkdownDocumentBody::shown() const
{
    return static_cast<QStackedLayout *>(layout())->currentWidget();
}

void MarkdownDocumentBody::apply(ArtifactViewMode mode)
{
    auto *stack = static_cast<QStackedLayout *>(layout());
    if (mode == ArtifactViewMode::Edit) {
        // Each view is built the first time its mode is needed and then kept, so switching back
        // finds the same widget with its state. Any mode other than Edit falls through to the
        // preview.
        if (!m_editorView) {
            m_editorView = new MarkdownEditorView(m_buffer, this);
            stack->addWidget(m_editorView);
        }
        stack->setCurrentWidget(m_editorView);
        return;
    }
    if (!m_view) {
        m_view = new MarkdownView(m_buffer, this);
        stack->addWidget(m_view);
    }
    stack->setCurrentWidget(m_view);
}
