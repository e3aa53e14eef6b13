#pragma once

#include <QLatin1Char>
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
// A row may also give the value's own name, as debug output shows it, where
// that differs from the word: WireWord{Size::extraLarge, "extra_large", "extraLarge"}.
template<typename E> struct WireWord
{
    E value;
    const char *wire;
    const char *name = nullptr;
};

// Spelled out for compilers without deduction for aggregates (clang before 17).
template<typename E> WireWord(E, const char *) -> WireWord<E>;
template<typename E> WireWord(E, const char *, const char *) -> WireWord<E>;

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

// The value's name: the row's own where it gives one, else its word;
// `fallback` when the table lacks the value.
template<typename E, std::size_t N>
QString nameOf(const std::array<WireWord<E>, N> &table, E value, const char *fallback = "")
{
    for (const WireWord<E> &word : table) {
        if (word.value == value)
            return QString::fromLatin1(word.name ? word.name : word.wire);
    }
    return QString::fromLatin1(fallback);
}

// "Enumeration.name", the form logs and test failures show a value in.
template<typename E, std::size_t N>
QString debugName(const char *enumeration, const std::array<WireWord<E>, N> &table, E value, const char *fallback = "")
{
    return QLatin1String(enumeration) + QLatin1Char('.') + nameOf(table, value, fallback);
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

// For words that arrive in any case: the text is upper-cased before it is
// compared with the table's upper-case words.
template<typename E, std::size_t N>
std::optional<E> valueOfUpper(const std::array<WireWord<E>, N> &table, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return valueOf(table, std::optional<QString>(text->toUpper()));
}

// The same, with the documented fallback for an absent or unknown word.
template<typename E, std::size_t N>
E valueOr(const std::array<WireWord<E>, N> &table, const std::optional<QString> &text, E fallback)
{
    return valueOf(table, text).value_or(fallback);
}

} // namespace wire
