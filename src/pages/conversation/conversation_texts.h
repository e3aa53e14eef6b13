#pragma once

#include <QDateTime>
#include <QString>

// The conversation pages' small wordings, kept apart so they read the same
// everywhere and can be checked without a page.
namespace conversation_texts {

// Longer than `limit` user-perceived characters: the first `limit` and
// "...". Counted by grapheme, so an emoji or an accented letter is never cut
// in half.
QString shortenTitle(const QString &title, int limit = 25);

// "Today at 9:05", "Yesterday at 18:30", "3 days ago", "4/3/2026"; days are
// whole 24-hour spans back from now, not calendar days, so 30 hours ago is
// yesterday even when it fell two dates back. The clock is local time.
QString formatCreated(const QDateTime &time, const QDateTime &now);

} // namespace conversation_texts
