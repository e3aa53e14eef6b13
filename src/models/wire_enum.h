#pragma once

#include "utils/wire_words.h"

#include <QString>
#include <array>
#include <concepts>

// An enumeration's words on the wire, declared once beside the enumeration;
// toWire and debugName then come from here instead of being written again for
// each one:
//
//   enum class Size { small, extraLarge };
//   template<> struct WireEnum<Size>
//   {
//       static constexpr const char *name = "Size";
//       // A third text only where the debug form differs from the word:
//       static constexpr std::array words { WireWord { Size::small, "small" },
//           WireWord { Size::extraLarge, "extra_large", "extraLarge" } };
//   };
//
// toWire(Size::extraLarge) is "extra_large" and debugName(Size::extraLarge)
// "Size.extraLarge" (without the third text, "Size.extra_large"). Reading stays
// with each enumeration's own function, since what an absent or unknown word
// reads as differs from one to the next; it reads through the same words
// (wire::valueOr(WireEnum<Size>::words, word, Size::small)), so reading and
// writing cannot disagree. A word listed twice reads either way and is
// written as the first.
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

// The enumeration's name and the value's debug name, as logs and test
// failures show it.
template<WireEnumerated E> QString debugName(E value)
{
    return wire::debugName(WireEnum<E>::name, WireEnum<E>::words, value);
}
