#pragma once

#include "services/documents/markdown_buffer.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractScrollArea;
class QHBoxLayout;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// A markdown document with its chapters ("## " headings) listed on the
// left when there is room. The list follows typing 300 ms after the last
// change; in editing mode the caret decides the active chapter. A click on
// a chapter scrolls the body to it.
class ManuscriptChapterRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSidebarWidth = 208;
    static constexpr int kMinWidthForSidebar = 720;
    static constexpr int kRecomputeDelayMs = 300;

    ManuscriptChapterRail(MarkdownBuffer *buffer, bool editing, QWidget *parent = nullptr);
    ~ManuscriptChapterRail() override;

    // Edit and preview swap the body; the chapters and the active one stay.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    // Another buffer: the active chapter is cleared.
    void setBuffer(MarkdownBuffer *buffer);

    const QList<ManuscriptChapterHeading> &chapters() const { return m_chapters; }
    std::optional<int> activeChapter() const { return m_active; }
    bool isSidebarShown() const;
    QWidget *body() const { return m_body; }
    // The row's click: the chapter becomes active, the body scrolls to it.
    void navigate(int index);
    // The scroll position the body is moving to; none before any navigation.
    std::optional<int> scrollTarget() const { return m_scrollTarget; }

signals:
    void chaptersChanged();
    void activeChapterChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void recompute();
    void onTextChanged();
    void syncActiveFromCursor();
    void setActive(std::optional<int> active);
    void rebuildBody();
    void rebuildSidebar();
    void updateLayout();
    void animateTo(int target);
    QAbstractScrollArea *scrollArea() const;
    int caretPosition() const;

    QPointer<MarkdownBuffer> m_buffer;
    bool m_editing = true;
    QList<ManuscriptChapterHeading> m_chapters;
    std::optional<int> m_active;
    std::optional<int> m_scrollTarget;
    QTimer *m_recompute = nullptr;
    QVariantAnimation *m_scroll = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_sidebar = nullptr;
    QVBoxLayout *m_sidebarRows = nullptr;
    QWidget *m_body = nullptr;
    QMetaObject::Connection m_textConnection;
    QMetaObject::Connection m_cursorConnection;
    QMetaObject::Connection m_bufferGone;
};

// The panel's markdown editor (editing) or its rendered view over the buffer.
// The editor is a plain text field on the buffer's one text document, never
// a copy of the text, so the panel and the studio show the same document.
QWidget *createManuscriptBody(MarkdownBuffer *buffer, bool editing, QWidget *parent);
