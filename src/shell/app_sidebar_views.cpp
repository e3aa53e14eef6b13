/*
 * Draws the sidebar's conversation rows and the source filter popup, and turns mouse and key input
 * on them into signals or callbacks. A row works from its own copy of a conversation and opens or
 * deletes nothing itself; it emits a signal and leaves the action to whoever is connected. The
 * popup works the same way through callbacks: a click on an entry reports its source, and the look
 * changes when setSelected() brings a new selection and the entries are rebuilt.
 */
#include "shell/app_sidebar_views.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant_label.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace {

// Opaque here; paintEvent() lowers it to 0.10 for the current row's fill and 0.55 for the focus
// ring. accentColor() repeats the value for the light theme, so change both to keep them matched.
constexpr QRgb kCurrentTint = 0xFF3D4A94;

QFont styleFont(TextRole role, int weight)
{
    return AppTheme::textStyle(role).withWeight(weight).font();
}

} // namespace

// An empty `now` is allowed: paintEvent() then reads the system clock in UTC.
ConversationItem::ConversationItem(
    Conversation conversation, bool current, std::function<QDateTime()> now, QWidget *parent)
    : HoverTracked(parent)
    , m_conversation(std::move(conversation))
    , m_current(current)
    , m_now(std::move(now))
{
    setObjectName(QStringLiteral("conversationRow"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Tab only: a click opens the row and leaves no focus mark behind.
    setFocusPolicy(Qt::TabFocus);
    // Line breaks and runs of spaces collapse to single spaces, so assistive tools get the same
    // one-line title that is painted.
    setAccessibleName(m_conversation.title.simplified());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

// The height is set again because a conversation that gains its first message grows from 38 to 56.
// The explicit update() covers a new title or text at an unchanged height.
void ConversationItem::setConversation(Conversation conversation)
{
    m_conversation = std::move(conversation);
    setAccessibleName(m_conversation.title.simplified());
    setFixedHeight(sizeHint().height());
    update();
}

void ConversationItem::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

// Each unit rounds down: 5400 seconds are 90 minutes, which is past the hour and gives "1h", and
// 13 days give "1w". Weeks are the largest unit, so 400 days read "57w". A time ahead of `now`
// gives a negative difference and reads "now". Both sides are compared as epoch milliseconds, so
// their time zones may differ.
QString ConversationItem::relativeTime(const QDateTime &time, const QDateTime &now)
{
    const qint64 seconds = (now.toMSecsSinceEpoch() - time.toMSecsSinceEpoch()) / 1000;
    if (seconds < 60)
        return QStringLiteral("now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = seconds / 3600;
    if (hours < 24)
        return QString::number(hours) + QLatin1Char('h');
    const qint64 days = seconds / 86400;
    if (days < 7)
        return QString::number(days) + QLatin1Char('d');
    return QString::number(days / 7) + QLatin1Char('w');
}

// The preview is the last message in the list, flattened to one line. It is empty when messages
// are absent, when the list is empty, or when the text is only whitespace.
QString ConversationItem::secondLine() const
{
    if (!m_conversation.messages || m_conversation.messages->isEmpty())
        return {};
    return m_conversation.messages->last().content.simplified();
}

QSize ConversationItem::sizeHint() const
{
    // The height depends on there being messages, not on their text. If the last one is blank the
    // row is still 56 high, and paintEvent() centres the title in it.
    const bool twoLines = m_conversation.messages && !m_conversation.messages->isEmpty();
    return { 260, twoLines ? 56 : 38 };
}

void ConversationItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel off the top and bottom keeps the fills of two touching rows 2 px apart.
    const QRectF box = QRectF(rect()).adjusted(0, 1, 0, -1);
    if (m_current) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(QColor::fromRgba(kCurrentTint), 0.10));
        p.drawRoundedRect(box, 8, 8);
    } else if (isHovered() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(0.04));
        p.drawRoundedRect(box, 8, 8);
    }
    // Tested apart from the fill, so a current row that has focus shows both tint and ring.
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::withOpacity(QColor::fromRgba(kCurrentTint), 0.55), 1.5));
        p.setBrush(Qt::NoBrush);
        // The pen is 1.5 wide and centred on its path; moving the path in by half of that keeps
        // the whole stroke inside the box.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }

    const int pad = 10;
    const QString second = secondLine();
    const QRect inner = rect().adjusted(pad, 0, -pad, 0);

    const QFont timeFont = styleFont(TextRole::LabelSmall, 400);
    // The age is worked out at paint time and not stored, so the label moves on only when the row
    // is repainted.
    const QString age = relativeTime(m_conversation.updatedAt, m_now ? m_now() : QDateTime::currentDateTimeUtc());
    const int ageWidth = QFontMetrics(timeFont).horizontalAdvance(age);

    const QFont titleFont = styleFont(TextRole::BodyMedium, m_current ? 600 : 500);
    const QFontMetrics titleMetrics(titleFont);
    // A lone title is centred: in a 38 px row with a 20 px font height it starts at (38 - 20) / 2
    // = 9, the same top as in a two-line row.
    const int firstTop = second.isEmpty() ? (height() - titleMetrics.height()) / 2 : 9;
    // The age takes its width first and the title elides into the rest. In a 260 px row with a 20
    // px age, the inner width is 240, the title gets 212 from x = 10, and the age starts at 229.
    const QRect titleRect(inner.left(), firstTop, inner.width() - ageWidth - 8, titleMetrics.height());
    p.setFont(titleFont);
    p.setPen(AppTheme::txtPrimary());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_conversation.title.simplified(), Qt::ElideRight, titleRect.width()));

    p.setFont(timeFont);
    p.setPen(AppTheme::txtTertiary());
    // QRect::right() is left + width - 1, so the extra pixel of width makes the age end exactly on
    // the inner edge.
    p.drawText(QRect(inner.right() - ageWidth, firstTop, ageWidth + 1, titleMetrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, age);

    if (!second.isEmpty()) {
        const QFont bodyFont = styleFont(TextRole::BodySmall, 400);
        const QFontMetrics bodyMetrics(bodyFont);
        const QRect bodyRect(inner.left(), titleRect.bottom() + 3, inner.width(), bodyMetrics.height());
        p.setFont(bodyFont);
        p.setPen(AppTheme::txtSecondary());
        p.drawText(bodyRect, Qt::AlignLeft | Qt::AlignVCenter,
            bodyMetrics.elidedText(second, Qt::ElideRight, bodyRect.width()));
    }
}

// The tap counts on release and only inside the row, so dragging off before letting go cancels it.
// The base handler runs after the signal, so a directly connected slot must not delete the row
// outright; deleteLater() is fine.
void ConversationItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void ConversationItem::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit tapped();
        break;
    case Qt::Key_Up:
        emit stepRequested(-1);
        break;
    case Qt::Key_Down:
        emit stepRequested(1);
        break;
    // Other keys go to the base class and return before accept(), so they can still travel on to
    // the parent.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ConversationItem::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ConversationItem::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The menu key arrives here as well as the right click. The position is in global coordinates, and
// accepting the event keeps it from reaching the parent.
void ConversationItem::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

FilterItem::FilterItem(
    QString icon, QString label, bool selected, QColor accent, std::function<void()> onTap, QWidget *parent)
    : HoverTracked(parent)
    , m_icon(std::move(icon))
    , m_label(std::move(label))
    , m_selected(selected)
    , m_accent(accent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("filterItem"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(40);
}

void FilterItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(0.04));
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 6, 6);
    }
    const QColor iconColor = m_selected ? m_accent : AppTheme::txtSecondary();
    Icon::paint(p, m_icon, iconColor, QRectF(14, (height() - 16) / 2.0, 16, 16));
    const QFont font = styleFont(TextRole::BodyMedium, m_selected ? 500 : 400);
    p.setFont(font);
    p.setPen(m_selected ? m_accent : AppTheme::txtPrimary());
    // The 36 px on the right are kept free even without a check mark, so the label has the same
    // room in both states. At a width of 200 it spans x = 40 to 164, and the check starts at 170.
    p.drawText(QRect(40, 0, width() - 40 - 36, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    if (m_selected)
        Icon::paint(p, QStringLiteral("check"), m_accent, QRectF(width() - 30, (height() - 16) / 2.0, 16, 16));
}

void FilterItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

FilterDropdown::FilterDropdown(QList<Entry> entries, std::function<void(ConversationSource)> onToggle,
    std::function<void()> onClearAll, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_onToggle(std::move(onToggle))
    , m_onClearAll(std::move(onClearAll))
{
    setObjectName(QStringLiteral("filterDropdown"));
    // The shadow is painted inside this widget, around the card, so the area outside the card has
    // to be see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    const QMargins room = shadowRoom();
    // The entries are inset by the shadow room plus 6 px above and below, which keeps them within
    // the card that paintEvent() draws.
    m_layout->setContentsMargins(room.left(), room.top() + 6, room.right(), room.bottom() + 6);
    m_layout->setSpacing(0);
    setFixedWidth(kWidth + room.left() + room.right());
    rebuild();
}

QMargins FilterDropdown::shadowRoom()
{
    return BoxPainter::shadowMargins(AppTheme::shadowThemedLight());
}

QColor FilterDropdown::accentColor()
{
    return QColor::fromRgba(AppTheme::isDark() ? 0xFFD97548 : 0xFF3D4A94);
}

// Does not call onToggle, so an owner can pass the new selection from inside that callback without
// looping.
void FilterDropdown::setSelected(const QList<ConversationSource> &selected)
{
    m_selected = selected;
    rebuild();
}

void FilterDropdown::rebuild()
{
    // A rebuild can start from a click on one of these very widgets, so they are hidden at once
    // but deleted later, after their handler has returned. takeAt() hands over the layout item,
    // which is deleted here; spacing items have no widget and need only that.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QColor accent = accentColor();
    if (!m_selected.isEmpty()) {
        auto *header = new QWidget(this);
        header->setObjectName(QStringLiteral("filterHeader"));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(14, 6, 14, 6);
        auto *title = new ElegantLabel(QStringLiteral("Active Filters"), header);
        title->setStyle(AppTheme::textStyle(TextRole::LabelMedium).withWeight(600));
        title->setColorFunction([] { return AppTheme::txtSecondary(); });
        title->setWordWrap(false);
        row->addWidget(title);
        row->addStretch(1);
        auto *clear = new ElegantLabel(QStringLiteral("Clear All"), header);
        clear->setObjectName(QStringLiteral("filterClearAll"));
        clear->setStyle(AppTheme::textStyle(TextRole::LabelMedium).withWeight(500));
        clear->setColorFunction([accent] { return accent; });
        clear->setWordWrap(false);
        clear->setCursor(Qt::PointingHandCursor);
        // eventFilter() recognises the label by its object name, so the name set above and the one
        // tested there must stay the same.
        clear->installEventFilter(this);
        row->addWidget(clear);
        m_layout->addWidget(header);
        auto *divider = new QWidget(this);
        divider->setFixedHeight(1);
        // A plain QWidget does not fill itself with its palette's Window colour unless this is on;
        // without it the line would not show.
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, AppTheme::dividerClr());
        divider->setPalette(palette);
        m_layout->addWidget(divider);
        m_layout->addSpacing(4);
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        // Copied so that the callback holds its own value, since it runs long after this loop's
        // entry reference is gone.
        const ConversationSource source = entry.source;
        m_layout->addWidget(new FilterItem(
            entry.icon, entry.label, m_selected.contains(source), accent,
            [this, source] {
                if (m_onToggle)
                    m_onToggle(source);
            },
            this));
    }
    // Rows made while the popup is open show at once, and the popup takes
    // their height now rather than after the next event loop turn.
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *w = m_layout->itemAt(i)->widget())
            w->show();
    adjustSize();
}

bool FilterDropdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->objectName() == QLatin1String("filterClearAll") && event->type() == QEvent::MouseButtonRelease) {
        if (m_onClearAll)
            m_onClearAll();
        // The release is consumed here and does not reach the label. `watched` is left alone after
        // the callback, which may have led to a rebuild.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// QWidget ignores presses by default, which would pass a click on the popup through to its parent.
void FilterDropdown::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FilterDropdown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration box;
    box.color = AppTheme::bgCard();
    box.borderColor = AppTheme::bdrLight();
    box.borderWidth = 1;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomLeft = box.radiusBottomRight = 10;
    if (!AppTheme::isDark())
        box.shadows = AppTheme::shadowThemedLight();
    // Uses the same shadowRoom() as the layout margins, so card and entries line up and the shadow
    // has space around them.
    BoxPainter::paint(p, QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom())), box);
}
