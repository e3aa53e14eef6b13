#pragma once

#include <QString>

namespace StringExtension {

// The text with its first character upper-cased and the rest unchanged; an
// empty text comes back as it is. A character outside the basic plane
// counts as one, so its two halves are never split.
QString capitalize(const QString &text);

} // namespace StringExtension
