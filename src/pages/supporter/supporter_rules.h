#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The supporter pages' rules that need no widget.
namespace supporterrules {

// The card's slug in a pasted support link: the segment after "support" or
// "supporters", a path of one segment, or a bare word (no "/" and no ".").
std::optional<QString> extractSlug(const QString &text);

// The level a relationship's category starts the edit page at: "I" or
// "FULL" give "FULL", "II" or "REGULAR" "REGULAR", "SENSITIVE" itself, and
// anything else "REGULAR" (letter case ignored).
QString levelForCategory(const QString &category);
// "Sensitive", "Regular", "Full (Office)".
QString levelTitle(const QString &level);

// The picture bytes of a card's QR code: standard Base64, or for a data URL
// the piece after its first comma (up to a further one); a data URL without
// a comma, or text that is not Base64, gives no bytes.
QByteArray qrBytes(const QString &qrCode);
// The first character of each of the first two words of a name split at
// single blanks, letter case kept; an empty word adds nothing.
QString pairInitials(const QString &name);
// How long ago `date` was: whole days, else whole hours, else "Just now"
// (also for a date still to come).
QString ageText(const QDateTime &date, const QDateTime &now);

// The known tags to offer for what is typed in the add-tag field: those
// whose lower-cased form holds the typed text (lower-cased, trimmed) and
// which the supporter does not carry written exactly alike; none for an
// empty text.
QStringList tagSuggestions(const QString &typed, const QStringList &known, const QStringList &carried);

} // namespace supporterrules
