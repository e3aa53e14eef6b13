/*
 * Declares a log console panel that keeps a filtered copy of the service's entries and the state
 * of its toolbar. Setters and toolbar clicks meet in the same methods, so calling them from code
 * also updates the list and buttons. Closing and resizing are left to the owner through two
 * callbacks.
 */
#pragma once

#include "services/logging/console_log_service.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class ConsoleLinesModel;

// The in-app terminal of the console ring: level chips, a text filter,
// auto-scroll, copy, clear and close; the top strip resizes it.
class DebugConsole : public QWidget
{
    Q_OBJECT

public:
    // Bounds in pixels for the heights reported while dragging; the widget doesn't enforce them on
    // its own geometry.
    static constexpr int kMinHeight = 120;
    static constexpr int kMaxHeight = 600;

    // Either callback may be empty; it is tested before each call.
    DebugConsole(
        std::function<void()> onClose, std::function<void(double)> onHeightChanged = {}, QWidget *parent = nullptr);

    static QString formatTime(const QDateTime &time);
    static QString levelLabel(LogLevel level);
    static QColor levelLabelColor(LogLevel level);
    static QColor levelLineColor(LogLevel level);
    static double clampHeight(double height);

    // The filter the chips set: none = all levels.
    void setLevelFilter(std::optional<LogLevel> level);
    // Acts as a toggle, unlike setLevelFilter, which sets the given level even if it is already
    // chosen.
    void tapLevelChip(std::optional<LogLevel> level);
    std::optional<LogLevel> levelFilter() const { return m_level; }
    void setFilterText(const QString &text);
    void setAutoScroll(bool on);
    bool autoScroll() const { return m_autoScroll; }
    void copyAll();
    void clearAll();
    bool copied() const { return m_copied; }
    // Gives callers the live timer, so stopping it leaves the copied state on until it is started
    // again and fires.
    QTimer &copyTimer() { return m_copyTimer; }
    QList<ConsoleLogEntry> shownLines() const { return m_shown; }
    QString shownText() const;
    // A drag of the top strip by dy (negative = up, grows the panel).
    void dragTopBy(double dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyFilter();
    void followIfWanted();
    void syncButtons();

    std::function<void()> m_onClose;
    std::function<void(double)> m_onHeightChanged;
    // The entries that passed the last filter run, in the service's order; copying reads this
    // list.
    QList<ConsoleLogEntry> m_shown;
    std::optional<LogLevel> m_level;
    QString m_filterText;
    bool m_autoScroll = true;
    bool m_copied = false;
    QTimer m_copyTimer;
    QList<QPushButton *> m_chips;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_autoButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QListView *m_list = nullptr;
    ConsoleLinesModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
    // Global y of the last handled press or drag step, meaningful only while m_dragging is true.
    double m_dragStartY = 0;
    bool m_dragging = false;
};
