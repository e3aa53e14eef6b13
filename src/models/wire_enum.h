#pragma once

#include "utils/wire_words.h"

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <array>

// An enumeration's words on the wire, declared once beside the enumeration;
// toWire and debugName then come from here instead of being written again for
// each one:
//
//   enum class Size { small, large };
//   template<> struct WireEnum<Size>
//   {
//       static constexpr const char *name = "Size";
//       static constexpr std::array words { WireWord { Size::small, "small" }, WireWord { Size::large, "large" } };
//   };
//
// toWire(Size::large) is "large" and debugName(Size::large) "Size.large".
// Reading stays with each enumeration's own function, since what an absent
// or unknown word reads as differs from one to the next; it reads through
// the same words (wire::valueOr(WireEnum<Size>::words, word, Size::small)),
// so reading and writing cannot disagree.
template<typename E> struct WireEnum;

template<typename E>
concept WireEnumerated = requires {
    {
        WireEnum<E>::name
    } -> std::convertible_to<const char *>;
    WireEnum<E>::words;
};

// The value's word; "" for a value outside the table.
template<WireEnumerated E> QString toWire(E value)
{
    return wire::wordOf(WireEnum<E>::words, value);
}

// The enumeration's name and the value's word, as logs and test failures
// show it.
template<WireEnumerated E> QString debugName(E value)
{
    return QLatin1String(WireEnum<E>::name) + QLatin1Char('.') + toWire(value);
}
