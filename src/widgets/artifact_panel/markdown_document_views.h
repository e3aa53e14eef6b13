#pragma once

#include "widgets/artifact_panel/artifact_view_mode.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class MarkdownBuffer;
class UnifiedMarkdownWidget;

// A page-like sheet for one document view: at most 800 px wide, centred,
// 24 px from the edges, with 56/48/56/64 px of paper around its content.
class DocumentSheet : public QWidget
{
public:
    explicit DocumentSheet(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QWidget *paper() const { return m_paper; }

private:
    QWidget *m_content;
    QWidget *m_paper;
};

// The rendered document (the panel's Preview mode). It reads the buffer's
// text when shown and again on each change while shown.
class MarkdownView : public QScrollArea
{
    Q_OBJECT

public:
    explicit MarkdownView(MarkdownBuffer *buffer, QWidget *parent = nullptr);

    UnifiedMarkdownWidget *renderer() const { return m_renderer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QPointer<MarkdownBuffer> m_buffer;
    UnifiedMarkdownWidget *m_renderer = nullptr;
    bool m_stale = true;
};

// The raw text, edited in place: the field works on the buffer's own text
// document, so a keystroke changes the buffer itself and there is no copy to
// keep in step. Dirtiness is the buffer's business.
class MarkdownEditorView : public DocumentSheet
{
public:
    explicit MarkdownEditorView(MarkdownBuffer *buffer, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }

    // Makes the buffer's text document one a plain text field can show.
    static void bindPlainText(QPlainTextEdit *editor, MarkdownBuffer *buffer);

private:
    QPlainTextEdit *m_editor;
};

// The panel's body for a markdown document: the view or the editor, as the
// panel's view mode says, each built the first time it is needed.
class MarkdownDocumentBody : public QWidget
{
public:
    MarkdownDocumentBody(MarkdownBuffer *buffer, ArtifactViewModeController *viewMode, QWidget *parent = nullptr);

    MarkdownView *view() const { return m_view; }
    MarkdownEditorView *editorView() const { return m_editorView; }
    QWidget *shown() const;

private:
    void apply(ArtifactViewMode mode);

    QPointer<MarkdownBuffer> m_buffer;
    MarkdownView *m_view = nullptr;
    MarkdownEditorView *m_editorView = nullptr;
};
