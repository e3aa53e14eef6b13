#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>

// An enumeration's words on the wire, written once as a table:
//
//   constexpr std::array kSize{WireWord{Size::small, "small"}, WireWord{Size::large, "large"}};
//   QString toWire(Size s) { return wire::wordOf(kSize, s); }
//   Size sizeFromWire(const std::optional<QString> &w) { return wire::valueOr(kSize, w, Size::small); }
//
// Each word stands in one place, so reading and writing can never disagree.
template<typename E> struct WireWord
{
    E value;
    const char *wire;
};

// Spelled out for compilers without deduction for aggregates (clang before 17).
template<typename E> WireWord(E, const char *) -> WireWord<E>;

namespace wire {

// The word of `value`; `fallback` when the table lacks it.
template<typename E, std::size_t N>
QString wordOf(const std::array<WireWord<E>, N> &table, E value, const char *fallback = "")
{
    for (const WireWord<E> &word : table) {
        if (word.value == value)
            return QString::fromLatin1(word.wire);
    }
    return QString::fromLatin1(fallback);
}

// The first value in table order whose word equals the text exactly
// (case-sensitive); nothing for an absent or unknown word.
template<typename E, std::size_t N>
std::optional<E> valueOf(const std::array<WireWord<E>, N> &table, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    for (const WireWord<E> &word : table) {
        if (*text == QLatin1String(word.wire))
            return word.value;
    }
    return std::nullopt;
}

// For words that arrive in any case: the text is lower-cased before it is
// compared with the table's lower-case words.
template<typename E, std::size_t N>
std::optional<E> valueOfLowered(const std::array<WireWord<E>, N> &table, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return valueOf(table, std::optional<QString>(text->toLower()));
}

// The same, with the documented fallback for an absent or unknown word.
template<typename E, std::size_t N>
E valueOr(const std::array<WireWord<E>, N> &table, const std::optional<QString> &text, E fallback)
{
    return valueOf(table, text).value_or(fallback);
}

} // namespace wire
