#pragma once

#include <QString>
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

} // namespace supporterrules
