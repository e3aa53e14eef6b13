/*
 * Upper-cases the first character, taking two UTF-16 units when they form a surrogate pair.
 */
#include "utils/string_extension.h"

namespace StringExtension {

QString capitalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

} // namespace StringExtension
