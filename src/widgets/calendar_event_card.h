#pragma once

#include "models/tracked_event.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>

// One tracked event on the calendar: its type's tile, title, description,
// type and time chips, and a "Generate" strip whose buttons start a voice
// conversation about it. A tap on the card itself does nothing.
class CalendarEventCard : public QWidget
{
    Q_OBJECT

public:
    // onGenerate is handed the action's label ("Tweet", "Facebook Post",
    // "Video", "Poster").
    CalendarEventCard(const TrackedEvent &event, const QDateTime &now, std::function<void(QString)> onGenerate,
        QWidget *parent = nullptr);

    static QString typeLabel(EventType type);
    // "assets/icons/<name>.svg" of the type's picture.
    static QString typeIcon(EventType type);
    // Whole 24-hour spans from now: the time or "Today" on the day itself,
    // "Tomorrow", "Yesterday", "<n>d" up to a week ahead, else "05 Mar".
    static QString timeDisplay(const TrackedEvent &event, const QDateTime &now);
    // The generate actions' pictures and labels, in order.
    static QList<QPair<QString, QString>> generateActions();
    // What a generate action asks the assistant for about the event, by the
    // action's label (its case ignored): a tweet, a Facebook post, a video
    // script, a poster, or content of any other kind.
    static QString prefilledText(const TrackedEvent &event, const QString &action);
};
