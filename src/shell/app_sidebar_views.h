#pragma once

#include "models/api_enums.h"
#include "models/conversation.h"
#include "theme/ui/hover_tracked.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// One row of the conversation list: the title and its age on the first line,
// the last message's text on the second when the conversation carries any.
// Both are server text and are only ever drawn as plain text. The list keeps
// one per row and updates it in place. Tab reaches it; Enter or Space opens
// it, Up and Down ask for the neighbouring row.
class ConversationItem : public HoverTracked<QWidget>
{
    Q_OBJECT

public:
    ConversationItem(
        Conversation conversation, bool current, std::function<QDateTime()> now, QWidget *parent = nullptr);

    // The age label: "now" under a minute (or in the future), then whole
    // minutes "m", hours "h", days "d", and weeks "w" from 7 days on; there
    // is no month or year unit. Counted in UTC milliseconds, so a daylight
    // saving change adds no hour.
    static QString relativeTime(const QDateTime &time, const QDateTime &now);

    const Conversation &conversation() const { return m_conversation; }
    void setConversation(Conversation conversation);
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    QString secondLine() const;

    QSize sizeHint() const override;

signals:
    void tapped();
    void contextMenuRequested(const QPoint &globalPos);
    // Up (-1) or Down (+1) with the focus on this row.
    void stepRequested(int delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Conversation m_conversation;
    bool m_current;
    std::function<QDateTime()> m_now;
};

// One source row of the filter popup, 40 high.
class FilterItem : public HoverTracked<QWidget>
{
    Q_OBJECT

public:
    FilterItem(QString icon, QString label, bool selected, QColor accent, std::function<void()> onTap,
        QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }

    QSize sizeHint() const override { return { 240, 40 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QString m_label;
    bool m_selected;
    QColor m_accent;
    std::function<void()> m_onTap;
};

// The filter popup, 240 wide: "Active Filters" with "Clear All" while any
// source is selected, then one row per offered source. It shows the new
// selection in place while it stays open.
class FilterDropdown : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 240;

    struct Entry
    {
        ConversationSource source;
        QString icon;
        QString label;
    };

    FilterDropdown(QList<Entry> entries, std::function<void(ConversationSource)> onToggle,
        std::function<void()> onClearAll, QWidget *parent = nullptr);

    void setSelected(const QList<ConversationSource> &selected);
    // Dark theme: the warm accent; light: the primary blue.
    static QColor accentColor();
    // Transparent room around the card for its shadow; the card itself is
    // kWidth wide.
    static QMargins shadowRoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    // A press inside the popup stops here: passed on, it would reach the
    // full-window barrier behind, which closes the popup.
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QList<Entry> m_entries;
    QList<ConversationSource> m_selected;
    std::function<void(ConversationSource)> m_onToggle;
    std::function<void()> m_onClearAll;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
