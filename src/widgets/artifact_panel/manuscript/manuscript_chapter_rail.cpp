/*
 * Shows a markdown body beside a clickable list of its chapters and keeps the two in step. Text
 * changes restart a timer, whose timeout parses the buffer again, rebuilds the rows and decides
 * whether the sidebar fits. In editing mode caret moves pick the active chapter; a click sets it
 * directly and animates the body's scroll bar. The body shows the buffer's own document, so it is
 * deleted and rebuilt whenever the buffer or the mode changes.
 */
#include "widgets/artifact_panel/manuscript/manuscript_chapter_rail.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "widgets/artifact_panel/markdown_document_views.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// The body may be the text field itself or, as with MarkdownEditorView, a sheet that holds it
// deeper down, so both are tried.
QPlainTextEdit *bodyEditor(QWidget *body)
{
    if (!body)
        return nullptr;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(body))
        return edit;
    return body->findChild<QPlainTextEdit *>();
}

// One chapter of the sidebar: the marker bar and up to two lines of title.
class ChapterRailRow : public QWidget
{
public:
    // The active look is fixed at construction; the rail changes it by building new rows.
    ChapterRailRow(const QString &title, bool active, std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_active(active)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        auto *row = kit::rowLayout(this, { 10, 6, 10, 6 }, 8);
        auto *marker = new QWidget(this);
        marker->setFixedSize(3, 18);
        marker->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;")
                                  .arg(active ? AppTheme::accent().name() : QStringLiteral("transparent")));
        row->addWidget(marker, 0, Qt::AlignTop);
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setText(elided(title));
        // The tooltip holds the uncut title, and text() reads it back from there.
        kit::setPlainToolTip(m_label, title);
        m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: %2;")
                                   .arg((active ? AppTheme::accent() : AppTheme::txtSecondary()).name())
                                   .arg(active ? 600 : 400));
        row->addWidget(m_label, 1);
    }

    QString text() const { return m_label->toolTip(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_active)
            p.fillRect(rect(), AppTheme::withOpacity(AppTheme::accent(), 0.08));
        else if (underMouse())
            p.fillRect(rect(), AppTheme::subtleOverlay(0.05));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the row cancels the click. The callback may rebuild the sidebar and
        // schedule this very row for deletion, so nothing may follow it that relies on the row
        // staying in the list.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    // At most two lines: a long title is cut with an ellipsis.
    QString elided(const QString &title) const
    {
        const QFontMetrics metrics(m_label->font());
        // The cut is made on the text's total width: (208 - 40) * 2 = 336 pixels, about two
        // wrapped lines of 168 each.
        return metrics.elidedText(title, Qt::ElideRight, (ManuscriptChapterRail::kSidebarWidth - 40) * 2);
    }

    bool m_active;
    std::function<void()> m_onClick;
    QLabel *m_label = nullptr;
};

} // namespace

QWidget *createManuscriptBody(MarkdownBuffer *buffer, bool editing, QWidget *parent)
{
    if (editing)
        return new MarkdownEditorView(buffer, parent);
    return new MarkdownView(buffer, parent);
}

ManuscriptChapterRail::ManuscriptChapterRail(MarkdownBuffer *buffer, bool editing, QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
{
    m_recompute = new QTimer(this);
    m_recompute->setSingleShot(true);
    m_recompute->setInterval(kRecomputeDelayMs);
    connect(m_recompute, &QTimer::timeout, this, [this] {
        if (isVisible())
            recompute();
    });
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(320);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    // The scroll area is looked up on every tick, since the body can be replaced between two
    // animations.
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (QAbstractScrollArea *area = scrollArea())
            area->verticalScrollBar()->setValue(value.toInt());
    });

    m_layout = kit::rowLayout(this, { 0, 0, 0, 0 }, 0);
    m_sidebar = new QWidget(this);
    m_sidebar->setObjectName(QStringLiteral("chapterSidebar"));
    m_sidebar->setFixedWidth(kSidebarWidth);
    m_sidebar->setAttribute(Qt::WA_StyledBackground);
    m_sidebar->setStyleSheet(QStringLiteral("#chapterSidebar { border-right: 0.5px solid %1; }")
                                 .arg(AppTheme::bdrHairline().name(QColor::HexArgb)));
    m_sidebarRows = kit::columnLayout(m_sidebar, { 0, 12, 0, 12 }, 2);
    m_layout->addWidget(m_sidebar);
    // Comes last because it fills the sidebar, adds the body to the layout and stops the
    // animation, all of which must exist by then.
    setBuffer(buffer);
}

ManuscriptChapterRail::~ManuscriptChapterRail()
{
    // Child widgets are deleted in the base destructor, after this class's members are gone.
    // Cutting the connections first keeps a late signal from running a slot on a half-destroyed
    // rail.
    m_recompute->stop();
    disconnect(m_textConnection);
    disconnect(m_cursorConnection);
    disconnect(m_bufferGone);
}

void ManuscriptChapterRail::setBuffer(MarkdownBuffer *buffer)
{
    disconnect(m_textConnection);
    disconnect(m_bufferGone);
    m_buffer = buffer;
    // Cleared directly, without activeChapterChanged; listeners hear of the new buffer through
    // chaptersChanged from recompute().
    m_active.reset();
    if (m_buffer) {
        m_textConnection = connect(
            m_buffer->textDocument(), &QTextDocument::contentsChanged, this, &ManuscriptChapterRail::onTextChanged);
        // The buffer's document goes with it: drop the body first.
        m_bufferGone = connect(m_buffer, &QObject::destroyed, this, [this] {
            delete m_body;
            m_body = nullptr;
        });
    }
    rebuildBody();
    recompute();
}

void ManuscriptChapterRail::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    // Set before rebuildBody(), which reads it to choose the body. The text is unchanged, so the
    // rows are redrawn without parsing again.
    m_editing = editing;
    rebuildBody();
    rebuildSidebar();
}

void ManuscriptChapterRail::rebuildBody()
{
    disconnect(m_cursorConnection);
    // A running scroll was aimed at the old body and would otherwise go on moving the new one.
    m_scroll->stop();
    // At once: an editor must never outlive the document it shows.
    delete m_body;
    m_body = nullptr;
    if (!m_buffer)
        return;
    m_body = createManuscriptBody(m_buffer, m_editing, this);
    m_layout->addWidget(m_body, 1);
    if (m_editing) {
        if (QPlainTextEdit *edit = bodyEditor(m_body)) {
            m_cursorConnection = connect(
                edit, &QPlainTextEdit::cursorPositionChanged, this, &ManuscriptChapterRail::syncActiveFromCursor);
        }
    }
}

QAbstractScrollArea *ManuscriptChapterRail::scrollArea() const
{
    if (!m_body)
        return nullptr;
    // The preview is itself a scroll area, while the editor's sheet wraps one, so the body is
    // tested before its descendants.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_body))
        return area;
    return m_body->findChild<QAbstractScrollArea *>();
}

int ManuscriptChapterRail::caretPosition() const
{
    const QPlainTextEdit *edit = bodyEditor(m_body);
    return edit ? edit->textCursor().position() : -1;
}

void ManuscriptChapterRail::onTextChanged()
{
    // Starting a running timer restarts it: changes at 0, 100 and 200 ms give one parse at about
    // 500 ms.
    m_recompute->start();
    if (m_editing)
        syncActiveFromCursor();
}

void ManuscriptChapterRail::recompute()
{
    m_chapters = m_buffer ? ManuscriptToc::parse(m_buffer->rawMarkdown()) : QList<ManuscriptChapterHeading>();
    // Keeps the active index inside the new list: index 4 with three chapters left becomes 2, and
    // an empty list leaves none.
    if (m_active && *m_active >= m_chapters.size())
        m_active = m_chapters.isEmpty() ? std::nullopt : std::optional<int>(int(m_chapters.size()) - 1);
    rebuildSidebar();
    updateLayout();
    emit chaptersChanged();
}

void ManuscriptChapterRail::syncActiveFromCursor()
{
    const int caret = caretPosition();
    if (m_chapters.isEmpty() || caret < 0)
        return;
    std::optional<int> active;
    // Picks the last chapter that starts at or before the caret; stopping early relies on
    // ascending offsets. With offsets 10, 120 and 300, a caret at 150 gives index 1, and one at 5
    // gives none.
    for (int i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters[i].offset <= caret)
            active = i;
        else
            break;
    }
    setActive(active);
}

void ManuscriptChapterRail::setActive(std::optional<int> active)
{
    // Most caret moves stay within one chapter, and this return spares them a rebuild of the rows.
    if (active == m_active)
        return;
    m_active = active;
    rebuildSidebar();
    emit activeChapterChanged();
}

void ManuscriptChapterRail::rebuildSidebar()
{
    while (QLayoutItem *item = m_sidebarRows->takeAt(0)) {
        // The rebuild can start from a click on one of these rows, so widgets go later, once their
        // handler has returned. Layout items belong to the caller after takeAt() and are deleted
        // at once; the stretch at the end has no widget.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    auto *heading = new QLabel(QStringLiteral("Chapters"), m_sidebar);
    heading->setContentsMargins(14, 0, 14, 8);
    heading->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(AppTheme::txtTertiary().name()));
    m_sidebarRows->addWidget(heading);
    for (int i = 0; i < m_chapters.size(); ++i) {
        m_sidebarRows->addWidget(new ChapterRailRow(
            m_chapters[i].title, m_active == i, [this, i] { navigate(i); }, m_sidebar));
    }
    m_sidebarRows->addStretch(1);
}

bool ManuscriptChapterRail::isSidebarShown() const
{
    return !m_chapters.isEmpty() && width() >= kMinWidthForSidebar;
}

void ManuscriptChapterRail::updateLayout()
{
    m_sidebar->setVisible(isSidebarShown());
}

void ManuscriptChapterRail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

void ManuscriptChapterRail::navigate(int index)
{
    if (index < 0 || index >= m_chapters.size() || !m_buffer)
        return;
    setActive(index);
    // The count includes the document's closing paragraph separator, so the last valid cursor
    // position is one less; an empty document gives 0.
    const int length = m_buffer->textDocument()->characterCount() - 1;
    // The offset dates from the last parse, and text may have been deleted since, so it is held
    // within the document.
    const int offset = std::clamp(int(m_chapters[index].offset), 0, std::max(length, 0));
    QAbstractScrollArea *area = scrollArea();
    if (m_editing) {
        QPlainTextEdit *edit = bodyEditor(m_body);
        if (!edit)
            return;
        QTextCursor cursor(m_buffer->textDocument());
        cursor.setPosition(offset);
        edit->setTextCursor(cursor);
        // The heading line goes to the top of the viewport; a plain text
        // field scrolls by laid-out lines.
        const QTextBlock block = m_buffer->textDocument()->findBlock(offset);
        animateTo(block.firstLineNumber());
        return;
    }
    if (length <= 0 || !area)
        return;
    // The preview has no map from characters to pixels, so the position is estimated by
    // proportion: offset 500 of 2000 gives 0.25, and with a scroll maximum of 1200 the target is
    // 300. The length test above also rules out a division by zero.
    const double fraction = std::clamp(double(m_chapters[index].offset) / length, 0.0, 1.0);
    animateTo(int(area->verticalScrollBar()->maximum() * fraction));
}

void ManuscriptChapterRail::animateTo(int target)
{
    QAbstractScrollArea *area = scrollArea();
    if (!area)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int clamped = std::clamp(target, 0, bar->maximum());
    // Recorded before the animation runs, so scrollTarget() reports the end position at once.
    m_scrollTarget = clamped;
    // start() does nothing on a running animation, so it is stopped first. The new run begins at
    // the bar's present value, and a second click in mid-scroll carries on from there.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(clamped);
    m_scroll->start();
}
