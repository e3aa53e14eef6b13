#pragma once

#include "models/attachment.h"
#include "pages/office/task_detail_page.h"
#include "theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

enum class ElegantTone;

class ElegantLabel;

// What the task page's sections draw alike.
namespace taskdetail {

// A plain area that answers a tap; the rows and texts of the page.
class Tappable : public QWidget
{
public:
    Tappable(QWidget *content, std::function<void()> onTap, Qt::CursorShape cursor = Qt::PointingHandCursor)
        : m_onTap(std::move(onTap))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        setCursor(cursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A row of the "Assign to" sheet: a person glyph, the label (semi-bold when
// it is the assignee) over a second line in small tertiary text when there
// is one, and the accent check at the end when selected. A tap closes the
// sheet with the row's value.
class AssigneeRow : public QWidget
{
    Q_OBJECT
public:
    AssigneeRow(const QString &label, const QString &secondary, bool selected, QString value);

    QString value() const { return m_value; }
    bool isSelected() const { return m_selected; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_value;
    bool m_selected;
};

// The in-place editor of the title and the description: losing the focus
// saves, Escape drops the edit. Enter is a new line, never a save.
class InlineEditor : public QPlainTextEdit
{
public:
    InlineEditor(const QString &text, const QString &hint, int minLines, int maxLines, TextRole role,
        std::function<void(QString)> commit, std::function<void()> cancel)
        : m_commit(std::move(commit))
        , m_cancel(std::move(cancel))
    {
        setPlainText(text);
        setPlaceholderText(hint);
        setFont(AppTheme::textStyle(role).font());
        setFrameShape(QFrame::NoFrame);
        const int line = fontMetrics().lineSpacing();
        setMinimumHeight(line * minLines + 12);
        setMaximumHeight(line * maxLines + 12);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    }
    void commitNow()
    {
        if (m_done)
            return;
        m_done = true;
        m_commit(toPlainText());
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            m_done = true;
            m_cancel();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // Deferred: the save redraws the page, which replaces this editor.
        QMetaObject::invokeMethod(
            this, [this] { commitNow(); }, Qt::QueuedConnection);
    }

private:
    std::function<void(QString)> m_commit;
    std::function<void()> m_cancel;
    bool m_done = false;
};

// One file of the task's strip, 96 wide: its preview in a card over its name
// on one line; under the pointer a small round remove badge at the top right.
class FileTile : public QWidget
{
public:
    FileTile(const Attachment &file, bool playing, std::function<void()> onOpen, std::function<void()> onRemove);

    QWidget *removeBadge() const { return m_badge; }
    // The glyph of a file without a picture; empty for a picture or video.
    QString glyph() const { return m_glyph; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_badge = nullptr;
    QString m_glyph;
};
// The glyph a file without a picture shows: play or pause for a voice note,
// a sheet for a spreadsheet, else a page.
QString fileGlyph(const Attachment &file, bool playing);
// The last dot-separated part of the name in lower case; empty without a dot.
QString fileExtension(const QString &fileName);

// A plain column of the given spacing.
QWidget *column(int spacing = 8);
// A section's small heading.
ElegantLabel *heading(const QString &text);
// "High", "Low", else "Medium".
QString priorityLabel(const QString &priority);
// The strip's chips: working on it warns, stuck is critical, done succeeds,
// cancelled is neutral, anything else (not started) informs; a high
// priority warns, a low one is neutral, any other informs.
ElegantTone statusChipTone(const QString &status);
ElegantTone priorityChipTone(const QString &priority);
// A picked photo as it is sent: a JPEG written again at quality 85 into a
// file of the page's own; any other picture as picked (a PNG keeps its
// transparency, a HEIC cannot be decoded here).
LocalFile photoAtQuality(const QString &path);
// Deletes the file when the page made it.
void discard(const LocalFile &file);

} // namespace taskdetail
