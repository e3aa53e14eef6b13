/*
 * Words titles and times for display; both functions depend on their arguments and the local time
 * zone alone, the current time being passed in.
 */
#include "pages/conversation/conversation_texts.h"

#include <QTextBoundaryFinder>

namespace conversation_texts {

QString shortenTitle(const QString &title, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() >= 0) {
        // The cut is noted at the limit but used only if one more grapheme follows: with 25, a
        // title of 25 comes back whole, one of 26 loses its last.
        if (++count == limit)
            cut = finder.position();
        if (count > limit)
            return title.left(cut) + QStringLiteral("...");
    }
    return title;
}

QString formatCreated(const QDateTime &time, const QDateTime &now)
{
    if (!time.isValid())
        return QStringLiteral("Unknown");
    const QDateTime local = time.toLocalTime();
    // Whole days elapsed; a time ahead of now counts as today.
    const qint64 days = time.msecsTo(now) / (qint64(24) * 60 * 60 * 1000);
    const QString clock
        = QStringLiteral("%1:%2").arg(local.time().hour()).arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    if (days <= 0)
        return QStringLiteral("Today at ") + clock;
    if (days == 1)
        return QStringLiteral("Yesterday at ") + clock;
    if (days < 7)
        return QStringLiteral("%1 days ago").arg(days);
    // Day first, without leading zeros.
    return QStringLiteral("%1/%2/%3").arg(local.date().day()).arg(local.date().month()).arg(local.date().year());
}

} // namespace conversation_texts
