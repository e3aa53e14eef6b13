/*
 * Builds the card for one calendar event and turns the event into the words it shows. The
 * constructor lays everything out once from the event and the given moment, so the time text does
 * not move on by itself. Small private widgets paint the type tile, the chip and the action
 * squares, taking their label and picture from one table indexed by the event type. A tapped
 * square hands its label to the callback; prefilledText() turns such a label into the full
 * request, and the card itself does not call it.
 */
#include "widgets/calendar_event_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/tinted_svg.h"
#include "utils/calendar/calendar_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <array>

namespace {

struct TypeLook
{
    const char *label;
    // The bare file name; typeIcon() adds the folder and the ".svg".
    const char *icon;
};

// In the order of the enumeration.
constexpr std::array<TypeLook, 14> kTypeLooks { { { "Event", "event" }, { "Deadline", "deadline" },
    { "Milestone", "milestone" }, { "Reminder", "reminder" }, { "Content Post", "content_post" },
    { "Meeting", "meeting" }, { "Task Due", "task_due" }, { "Automation", "automation" }, { "Political", "political" },
    { "Social", "website" }, { "Content", "content" }, { "Special", "special" }, { "Religious", "religious" },
    { "Patriotic", "patriotic" } } };

// The enumerator's value is the index, so a new type needs its entry at the same position in the
// table. A value outside 0 to 13, a negative one included since it wraps to a huge number, falls
// back to entry 11, "Special".
const TypeLook &lookOf(EventType type)
{
    const auto index = static_cast<std::size_t>(type);
    return kTypeLooks.at(index < kTypeLooks.size() ? index : 11);
}

// The 48 px tile of the type's gradient with its picture in white.
class TypeTile : public QWidget
{
public:
    explicit TypeTile(EventType type)
        : m_type(type)
    {
        setFixedSize(48, 48);
        setObjectName(QStringLiteral("calendarTypeTile"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        const std::array<quint32, 2> colors = EventTypeUtils::getEventTypeGradient(m_type);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(colors[0]));
        gradient.setColorAt(1, QColor::fromRgba(colors[1]));
        paintFilledRoundedRect(painter, QRectF(rect()), gradient, 12);
        // The pixel ratio is read at each paint, so a move to another screen is followed. The 24
        // px picture is centred in the tile: (48 - 24) / 2 = 12.
        const QImage icon
            = tintedSvg(CalendarEventCard::typeIcon(m_type), QSizeF(24, 24), Qt::white, devicePixelRatioF());
        if (!icon.isNull())
            painter.drawImage(QRectF(12, 12, 24, 24), icon);
    }

private:
    EventType m_type;
};

// A small tinted chip: the text on its colour at 10 %, edged at 30 %.
class ToneChip : public QWidget
{
public:
    ToneChip(const QString &text, const QColor &color)
        : m_color(color)
    {
        auto *row = kit::rowLayout(this, { 8, 3, 8, 3 });
        // The colour is captured by value because the parameter is a reference that may be gone
        // when the label asks for it later.
        row->addWidget(kit::text(
            TextRole::LabelSmall, text, [color] { return color; }, 600));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        QColor fill = m_color;
        // setAlphaF() replaces the alpha instead of scaling it, so any transparency in the given
        // colour is dropped.
        fill.setAlphaF(0.10);
        QColor edge = m_color;
        edge.setAlphaF(0.30);
        paintOutlinedRoundedRect(painter, QRectF(rect()), fill, edge, 6);
    }

private:
    QColor m_color;
};

// An outlined square with a picture: one generate action.
class ActionSquare : public TapArea
{
public:
    ActionSquare(const QString &icon, const QString &label, std::function<void()> onTap)
        : TapArea(std::move(onTap))
        , m_icon(icon)
    {
        setFixedSize(40, 40);
        setToolTip(label);
        // The label ends the object name, as in "calendarGenerate:Tweet", so labels have to differ
        // for the squares to be told apart.
        setObjectName(QStringLiteral("calendarGenerate:") + label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(painter, QRectF(rect()), Qt::NoBrush, AppTheme::bdrMedium(), 8);
        // Tinted with the theme's colour at paint time, so a repaint picks up a changed theme. The
        // offset below is (40 - 18) / 2 = 11.
        const QImage image = tintedSvg(QStringLiteral("assets/icons/") + m_icon + QStringLiteral(".svg"),
            QSizeF(18, 18), AppTheme::txtSecondary(), devicePixelRatioF());
        if (!image.isNull())
            painter.drawImage(QRectF(11, 11, 18, 18), image);
    }

private:
    QString m_icon;
};

} // namespace

QString CalendarEventCard::typeLabel(EventType type)
{
    return QString::fromLatin1(lookOf(type).label);
}

QString CalendarEventCard::typeIcon(EventType type)
{
    return QStringLiteral("assets/icons/") + QString::fromLatin1(lookOf(type).icon) + QStringLiteral(".svg");
}

QString CalendarEventCard::timeDisplay(const TrackedEvent &event, const QDateTime &now)
{
    // Whole 24-hour spans, truncated toward zero, as the moments stand.
    const qint64 days = now.msecsTo(event.date) / 86'400'000;
    // An event 23 hours ahead gives 0, one 26 hours ahead gives 1, and one 30 hours ago gives -1.
    switch (days) {
    case 0:
        // An event at 00:00 shows the word instead of a clock time; the seconds are not looked at.
        if (event.date.time().hour() == 0 && event.date.time().minute() == 0)
            return QStringLiteral("Today");
        return event.date.toString(QStringLiteral("HH:mm"));
    case 1:
        return QStringLiteral("Tomorrow");
    case -1:
        return QStringLiteral("Yesterday");
    default:
        break;
    }
    // Seven days and 23 hours still divides to 7 and shows "7d". Eight days or more ahead, or two
    // or more back, show the date.
    if (days >= 2 && days <= 7)
        return QString::number(days) + u'd';
    return event.formattedDate();
}

QString CalendarEventCard::prefilledText(const TrackedEvent &event, const QString &action)
{
    struct Words
    {
        const char *beginning;
        const char *joining;
        const char *ending;
    };
    // The names compared below are in lower case and must match the labels of generateActions(); a
    // label that matches none keeps the general wording set here.
    const QString kind = action.toLower();
    Words words { "Create content about the ", " happening on ", "." };
    if (kind == QLatin1String("tweet"))
        words = { "Create a compelling tweet about the ", " happening on ",
            ". Keep it engaging and under 280 characters." };
    else if (kind == QLatin1String("facebook post"))
        words = { "Write an engaging Facebook post about the ", " scheduled for ",
            ". Make it informative and shareable." };
    else if (kind == QLatin1String("video"))
        words = { "Create a video script about the ", " taking place on ",
            ". Include key talking points and a compelling narrative." };
    else if (kind == QLatin1String("poster"))
        words = { "Design content for a poster promoting the ", " on ",
            ". Include compelling headlines and key information." };
    // The parts are joined with + and not with arg(), so a "%1" in a title stays as typed. A
    // meeting titled "Budget" reads: the Meeting event: "Budget" happening on, then the date.
    return QString::fromLatin1(words.beginning) + typeLabel(event.type) + QStringLiteral(" event: \"") + event.title
        + QStringLiteral("\"") + QString::fromLatin1(words.joining) + event.formattedDate()
        + QString::fromLatin1(words.ending);
}

// Each label serves as tool tip, object name, callback argument and the key prefilledText() looks
// for, so renaming one touches all four.
QList<QPair<QString, QString>> CalendarEventCard::generateActions()
{
    return { { QStringLiteral("x"), QStringLiteral("Tweet") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook Post") },
        { QStringLiteral("youtube"), QStringLiteral("Video") },
        { QStringLiteral("content"), QStringLiteral("Poster") } };
}

CalendarEventCard::CalendarEventCard(
    const TrackedEvent &event, const QDateTime &now, std::function<void(QString)> onGenerate, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarEventCard"));
    // Made without a parent; adding it to the layout at the end gives this widget ownership of the
    // card and all inside it.
    auto *card = new ElegantCard;
    auto *column = card->contentLayout();
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new TypeTile(event.type), 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    auto *title = kit::text(TextRole::BodyLarge, event.title, {}, 600);
    title->setObjectName(QStringLiteral("calendarEventTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    text->addWidget(title);
    // A missing or empty description adds no label, so it leaves no extra gap above the chips.
    if (event.description && !event.description->isEmpty()) {
        auto *description = kit::text(TextRole::BodySmall, *event.description, [] { return AppTheme::txtSecondary(); });
        description->setWordWrap(true);
        description->setMaxLines(2);
        text->addWidget(description);
    }
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto *type
        = new ToneChip(typeLabel(event.type), QColor::fromRgba(EventTypeUtils::getCalendarIndicatorColor(event.type)));
    type->setObjectName(QStringLiteral("calendarTypeChip"));
    chips->addWidget(type);
    auto *time = kit::text(
        TextRole::LabelSmall, QStringLiteral("◷ ") + timeDisplay(event, now), [] { return AppTheme::txtSecondary(); },
        500);
    time->setObjectName(QStringLiteral("calendarTimeChip"));
    chips->addWidget(time);
    // Takes the spare width, which keeps the chips at the left.
    chips->addStretch(1);
    text->addLayout(chips);
    top->addLayout(text, 1);
    column->addLayout(top);

    column->addWidget(new ElegantDivider);
    auto *footer = new QHBoxLayout;
    footer->addWidget(
        kit::text(
            TextRole::LabelMedium, QStringLiteral("Generate"), [] { return AppTheme::txtTertiary(); }, 600),
        0, Qt::AlignVCenter);
    for (const auto &[icon, label] : generateActions()) {
        // A stretch before each square shares the spare width evenly and leaves the last square at
        // the right edge.
        footer->addStretch(1);
        // The callback and the label are copied into each square, since the list of actions lives
        // only as long as the loop. An empty callback makes a tap do nothing.
        footer->addWidget(new ActionSquare(icon, label, [onGenerate, label = label] {
            if (onGenerate)
                onGenerate(label);
        }));
    }
    column->addLayout(footer);

    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(card);
}
