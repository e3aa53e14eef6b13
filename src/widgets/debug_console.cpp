/*
 * Shows the log entries held by ConsoleLogService as a green-on-black terminal panel with a
 * toolbar above a list. Filter changes, new entries and clearing all lead to applyFilter, which
 * reads the service again, keeps the matching entries in m_shown and hands them to the list model,
 * whose rows a delegate paints by hand. Button looks take a separate path: syncButtons derives
 * them from the level, auto-scroll and copied state, so code that changes one of those calls it
 * afterwards. The panel doesn't set its own height; dragging the top strip reports a clamped
 * height through a callback.
 */
#include "widgets/debug_console.h"

#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The fallback replaces the whole font object, so size and weight are set after it and hold for
// whichever font was picked.
QFont monoFont(int px, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Menlo"));
    font.setStyleHint(QFont::Monospace);
    if (!QFontDatabase::families().contains(QStringLiteral("Menlo")))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(px);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// The values are read as alpha, red, green, blue; a leading FF means fully opaque.
const QColor kBright = QColor::fromRgba(0xFF00FF00);
const QColor kMid = QColor::fromRgba(0xFF00AA00);
const QColor kDim = QColor::fromRgba(0xFF006600);
const QColor kLine = QColor::fromRgba(0xFF003300);

// Paints a log entry as one line of time, level and message. paint is defined further down because
// it needs the complete ConsoleLinesModel type.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is the same for every row, which the list's uniform item sizes setting depends
    // on. The list view would measure one row and apply that to the rest.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return { 100, 18 }; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
} // namespace

// Holds its own list of the filtered entries for the view. It sits outside the unnamed namespace
// because the header forward-declares it for a member pointer, and both must name the same type.
class ConsoleLinesModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    void setLines(const QList<ConsoleLogEntry> &lines)
    {
        // A full reset instead of row inserts, since a filter change can alter any part of the
        // list. The view drops its selection and current row on each reset, so a new log entry
        // clears what was selected.
        beginResetModel();
        m_lines = lines;
        endResetModel();
    }
    const ConsoleLogEntry &at(int row) const { return m_lines.at(row); }
    // A flat list must report no children for a valid parent, hence the 0.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return m_lines.at(index.row()).message;
        return {};
    }

private:
    QList<ConsoleLogEntry> m_lines;
};

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked and needs the view to use ConsoleLinesModel directly. With a proxy
    // model in between, index.model() would be the proxy and this would be undefined behaviour.
    const auto *model = static_cast<const ConsoleLinesModel *>(index.model());
    const ConsoleLogEntry &entry = model->at(index.row());
    const QRect r = option.rect.adjusted(8, 0, -8, 0);
    painter->save();
    // Alpha 0x33 is 51 of 255, a 20% green wash. It covers the full row, while the text keeps 8 px
    // away from both sides.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, QColor::fromRgba(0x3300FF00));
    painter->setFont(monoFont(11));
    const QString time = DebugConsole::formatTime(entry.timestamp);
    // Measured with the font just set on the painter, so the level column starts right after the
    // time however wide the font draws it.
    const int timeWidth = painter->fontMetrics().horizontalAdvance(time);
    painter->setPen(kDim);
    painter->drawText(QRect(r.left(), r.top(), timeWidth, r.height()), Qt::AlignVCenter, time);
    painter->setFont(monoFont(10, QFont::Medium));
    painter->setPen(DebugConsole::levelLabelColor(entry.level));
    const QRect levelRect(r.left() + timeWidth + 6, r.top(), 28, r.height());
    painter->drawText(levelRect, Qt::AlignCenter, DebugConsole::levelLabel(entry.level));
    painter->setFont(monoFont(11));
    painter->setPen(DebugConsole::levelLineColor(entry.level));
    // QRect::right() is left + width - 1. For a row 400 px wide at x 0 with an 80 px time, the
    // level box spans 94 to 121, and the message starts at 127 and is 264 px wide.
    const QRect messageRect(levelRect.right() + 6, r.top(), r.right() - levelRect.right() - 6, r.height());
    // Rows have a fixed one-line height, so line breaks become spaces in a copy; the entry keeps
    // its breaks for copying.
    const QString oneLine = QString(entry.message).replace(u'\n', u' ');
    painter->drawText(
        messageRect, Qt::AlignVCenter, painter->fontMetrics().elidedText(oneLine, Qt::ElideRight, messageRect.width()));
    painter->restore();
}

DebugConsole::DebugConsole(std::function<void()> onClose, std::function<void(double)> onHeightChanged, QWidget *parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_onHeightChanged(std::move(onHeightChanged))
{
    setObjectName(QStringLiteral("debugConsole"));
    // Without tracking, move events arrive only while a button is held, and the resize cursor
    // could not appear on plain hovering.
    setMouseTracking(true);
    m_copyTimer.setSingleShot(true);
    m_copyTimer.setInterval(1500);
    // Ends the "Copied!" state 1.5 seconds after the last copy and repaints the button to match.
    connect(&m_copyTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        syncButtons();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 7, 0, 0); // 1 px border + 6 px drag strip
    outer->setSpacing(0);

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("consoleToolbar"));
    toolbar->setFixedHeight(32);
    toolbar->setStyleSheet(
        QStringLiteral("#consoleToolbar { background: #0A0A0A; border-bottom: 1px solid #003300; }"));
    auto *bar = kit::rowLayout(toolbar, { 10, 0, 6, 0 }, 6);
    auto *title = new QLabel(QStringLiteral("Console"), toolbar);
    title->setFont(monoFont(11, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: #00FF00;"));
    bar->addWidget(title);
    bar->addSpacing(6);
    // syncButtons pairs m_chips with an identical list by index, so both lists must keep the same
    // entries in the same order. The empty optional is the ALL chip.
    const QList<std::optional<LogLevel>> chips { std::nullopt, LogLevel::Info, LogLevel::Warning, LogLevel::Error };
    for (const auto &level : chips) {
        auto *chip = new QPushButton(level ? levelLabel(*level) : QStringLiteral("ALL"), toolbar);
        chip->setObjectName(level ? QStringLiteral("chip_") + levelLabel(*level) : QStringLiteral("chip_ALL"));
        chip->setFont(monoFont(10, QFont::Medium));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(20);
        connect(chip, &QPushButton::clicked, this, [this, level] { tapLevelChip(level); });
        m_chips.append(chip);
        bar->addWidget(chip);
    }
    m_filter = new QLineEdit(toolbar);
    m_filter->setObjectName(QStringLiteral("consoleFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter..."));
    m_filter->setFixedHeight(22);
    m_filter->setFont(monoFont(11));
    m_filter->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #00FF00; border: 1px solid #003300;"
                                           " border-radius: 3px; padding: 0 6px; }"
                                           "QLineEdit:focus { border-color: #00AA00; }"));
    QPalette fp = m_filter->palette();
    fp.setColor(QPalette::PlaceholderText, kDim);
    m_filter->setPalette(fp);
    // Typing runs through the same setter that callers use, so the field and m_filterText stay
    // equal.
    connect(m_filter, &QLineEdit::textChanged, this, &DebugConsole::setFilterText);
    bar->addWidget(m_filter, 1);

    // The auto-scroll and copy buttons get their colours later from syncButtons; clear and close
    // have no state and carry a fixed style with a hover colour.
    auto iconButton = [&](const QString &name, const QString &glyphText, const QString &tip) {
        auto *b = new QPushButton(glyphText, toolbar);
        b->setObjectName(name);
        b->setFixedSize(24, 24);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(ShellLook::iconFont(14));
        bar->addWidget(b);
        return b;
    };
    m_autoButton = iconButton(QStringLiteral("consoleAutoScroll"), QString(QChar(ShellLook::Glyph::ScrollDown)),
        QStringLiteral("Auto-scroll"));
    connect(m_autoButton, &QPushButton::clicked, this, [this] { setAutoScroll(!m_autoScroll); });
    m_copyButton
        = iconButton(QStringLiteral("consoleCopy"), QString(QChar(ShellLook::Glyph::Copy)), QStringLiteral("Copy all"));
    connect(m_copyButton, &QPushButton::clicked, this, &DebugConsole::copyAll);
    auto *clear
        = iconButton(QStringLiteral("consoleClear"), QString(QChar(ShellLook::Glyph::Trash)), QStringLiteral("Clear"));
    clear->setStyleSheet(QStringLiteral("QPushButton { color: #006600; background: transparent; border: none; }"
                                        "QPushButton:hover { color: #00FF00; }"));
    connect(clear, &QPushButton::clicked, this, &DebugConsole::clearAll);
    auto *close
        = iconButton(QStringLiteral("consoleClose"), QString(QChar(ShellLook::Glyph::Close)), QStringLiteral("Close"));
    close->setStyleSheet(clear->styleSheet());
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    outer->addWidget(toolbar);

    // The model and list are children of this widget and are deleted with it.
    m_model = new ConsoleLinesModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("consoleLines"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new RowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: black; border: none; }"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_list, 1);
    // Shares the space below the toolbar with the list at equal stretch. applyFilter shows just
    // one of the two, which then fills the area.
    m_empty = new QLabel(QStringLiteral("No logs yet"), this);
    m_empty->setObjectName(QStringLiteral("consoleEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(monoFont(11));
    m_empty->setStyleSheet(QStringLiteral("color: #006600; background: black;"));
    outer->addWidget(m_empty, 1);

    // Queued, so the refilter runs from this widget's event loop and not inside the code that
    // emitted the signal. Passing this as context drops the connection when the console is
    // destroyed.
    connect(
        &ConsoleLogService::instance(), &ConsoleLogService::entryAdded, this,
        [this] {
            applyFilter();
            followIfWanted();
        },
        Qt::QueuedConnection);
    // Must come after the model, list and empty label exist, since it uses all three. It loads
    // entries logged before the console was opened.
    applyFilter();
    // Waits for the event loop so that the list has been laid out before it is scrolled to the
    // newest entry.
    QTimer::singleShot(0, this, [this] { m_list->scrollToBottom(); });
    syncButtons();
}

QString DebugConsole::formatTime(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString DebugConsole::levelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return QStringLiteral("DBG");
    case LogLevel::Info:
        return QStringLiteral("INF");
    case LogLevel::Warning:
        return QStringLiteral("WRN");
    case LogLevel::Error:
        return QStringLiteral("ERR");
    }
    // Reached only by a value outside the four levels, which gives an empty label; levelLabelColor
    // likewise gives an invalid colour.
    return {};
}

QColor DebugConsole::levelLabelColor(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return QColor::fromRgba(0xFF00AA00);
    case LogLevel::Info:
        return QColor::fromRgba(0xFF00CC66);
    case LogLevel::Warning:
        return QColor::fromRgba(0xFFFFB74D);
    case LogLevel::Error:
        return QColor::fromRgba(0xFFEF5350);
    }
    return {};
}

QColor DebugConsole::levelLineColor(LogLevel level)
{
    // Info messages use full green, brighter than their own label; other levels draw label and
    // message in one colour.
    return level == LogLevel::Info ? QColor::fromRgba(0xFF00FF00) : levelLabelColor(level);
}

double DebugConsole::clampHeight(double height)
{
    return std::clamp(height, double(kMinHeight), double(kMaxHeight));
}

void DebugConsole::setLevelFilter(std::optional<LogLevel> level)
{
    m_level = level;
    applyFilter();
    syncButtons();
}

void DebugConsole::tapLevelChip(std::optional<LogLevel> level)
{
    // Tapping the selected level again removes the filter: WRN then WRN ends at all levels. An
    // empty level, from the ALL chip, passes straight through as no filter.
    setLevelFilter(level && m_level == level ? std::nullopt : level);
}

void DebugConsole::setFilterText(const QString &text)
{
    m_filterText = text;
    // When called from code, setText emits textChanged and re-enters this method once with equal
    // texts, which ends the recursion. While typing the texts already match, so the field is not
    // rewritten and its cursor stays put.
    if (m_filter->text() != text)
        m_filter->setText(text);
    applyFilter();
}

void DebugConsole::setAutoScroll(bool on)
{
    // Switching it on doesn't scroll by itself; the list jumps to the end with the next entry.
    m_autoScroll = on;
    syncButtons();
}

void DebugConsole::applyFilter()
{
    // Starts from the service's full list each time, so loosening a filter brings hidden entries
    // back.
    const QList<ConsoleLogEntry> all = ConsoleLogService::instance().logs();
    const QString needle = m_filterText.toLower();
    m_shown.clear();
    for (const ConsoleLogEntry &entry : all) {
        // The chosen level is a minimum, compared by enum value: with Warning chosen, entries of a
        // higher value such as Error also pass when the enum ascends by severity.
        if (m_level && static_cast<int>(entry.level) < static_cast<int>(*m_level))
            continue;
        // Both sides are lowercased, so "Net" finds "network". Only the message is searched, not
        // the time or level label.
        if (!needle.isEmpty() && !entry.message.toLower().contains(needle))
            continue;
        m_shown.append(entry);
    }
    m_model->setLines(m_shown);
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
}

void DebugConsole::followIfWanted()
{
    if (!m_autoScroll)
        return;
    // The model was just reset, and the scroll bar's maximum is updated when the view lays out
    // again. Reading it in a later event loop pass gets the new end.
    QTimer::singleShot(
        0, this, [this] { m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->maximum()); });
}

QString DebugConsole::shownText() const
{
    QStringList lines;
    // A line looks like "14:03:22.051 [WRN] message". Line breaks inside a message are kept, so
    // one entry can take several lines.
    for (const ConsoleLogEntry &entry : m_shown)
        lines.append(formatTime(entry.timestamp) + QStringLiteral(" [") + levelLabel(entry.level) + QStringLiteral("] ")
            + entry.message);
    return lines.join(u'\n');
}

void DebugConsole::copyAll()
{
    // Copies the entries that pass the current filters, not the service's whole list.
    QApplication::clipboard()->setText(shownText());
    m_copied = true;
    m_copyTimer.start(); // restarts a running timer
    syncButtons();
}

void DebugConsole::clearAll()
{
    ConsoleLogService::instance().clear();
    // Clearing isn't reported through entryAdded, the one signal connected here, so the list is
    // refreshed by hand.
    applyFilter();
}

void DebugConsole::dragTopBy(double dy)
{
    // Moving up gives a negative dy and a taller panel: at height 300, dy -20 reports 320, and at
    // 590 it reports 600, the maximum. Whoever supplied the callback has to apply the height.
    if (m_onHeightChanged)
        m_onHeightChanged(clampHeight(height() - dy));
}

void DebugConsole::syncButtons()
{
    const QList<std::optional<LogLevel>> chips { std::nullopt, LogLevel::Info, LogLevel::Warning, LogLevel::Error };
    for (int i = 0; i < m_chips.size(); ++i) {
        // Two empty optionals compare equal, so ALL is selected exactly when no level filter is
        // set.
        const bool selected = chips[i] == m_level;
        const QColor base = chips[i] ? levelLabelColor(*chips[i]) : kMid;
        const QColor text = chips[i] ? base : kBright;
        // arg fills every occurrence of the lowest-numbered marker, so three calls supply the
        // channels for both fill and border, and %4 then takes the text colour.
        const QString style = selected
            ? QStringLiteral("QPushButton { background: rgba(%1,%2,%3,0.15); border: 1px solid rgba(%1,%2,%3,0.5);"
                             " color: %4; border-radius: 3px; padding: 0 6px; }")
                  .arg(base.red())
                  .arg(base.green())
                  .arg(base.blue())
                  .arg(text.name())
            : QStringLiteral("QPushButton { background: transparent; border: 1px solid #003300; color: #006600;"
                             " border-radius: 3px; padding: 0 6px; }");
        m_chips[i]->setStyleSheet(style);
    }
    auto tint = [](QPushButton *b, bool active) {
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                             .arg(active ? QStringLiteral("#00FF00") : QStringLiteral("#006600")));
    };
    tint(m_autoButton, m_autoScroll);
    tint(m_copyButton, m_copied);
    m_copyButton->setText(QString(QChar(m_copied ? ShellLook::Glyph::Check : ShellLook::Glyph::Copy)));
    m_copyButton->setToolTip(m_copied ? QStringLiteral("Copied!") : QStringLiteral("Copy all"));
}

void DebugConsole::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(QRect(0, 0, width(), 1), kMid);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres a 40 by 3 px grip in the strip between y 1 and 7: 2.5 plus half of 3 gives 4, the
    // strip's middle.
    paintFilledRoundedRect(painter, QRectF(width() / 2.0 - 20, 2.5, 40, 3), kDim, 1.5);
}

void DebugConsole::mousePressEvent(QMouseEvent *event)
{
    // The limit matches the layout's top margin of 7, where no child widget covers the panel and
    // presses reach it directly.
    if (event->position().y() <= 7 && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStartY = event->globalPosition().y();
    }
    QWidget::mousePressEvent(event);
}

void DebugConsole::mouseMoveEvent(QMouseEvent *event)
{
    // Restores the arrow once the pointer leaves the strip, as the cursor set here would otherwise
    // stay.
    setCursor(event->position().y() <= 7 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        // Global coordinates are needed because the panel's top edge moves as it is resized, which
        // would shift a local y under a still pointer. Storing y after each move makes the next dy
        // a step, not the total distance.
        const double y = event->globalPosition().y();
        dragTopBy(y - m_dragStartY);
        m_dragStartY = y;
    } else {
        // No release handler exists; the first move without the left button ends the drag.
        m_dragging = false;
    }
    QWidget::mouseMoveEvent(event);
}
