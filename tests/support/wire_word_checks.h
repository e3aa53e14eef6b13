#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>

// One enumeration value and the word it stands for on the wire.
template<typename E> struct WordCase
{
    E value;
    const char *word;
};

// Checks an enumeration's words both ways: each value writes its word and
// the word reads back as that value; each unknown word, and no word at all,
// reads as `fallback` (nothing, for enumerations without one). `read` may
// return the value or an optional value.
template<typename E, typename Write, typename Read>
void expectWireWords(std::initializer_list<WordCase<E>> words, Write write, Read read,
    std::initializer_list<const char *> unknown, std::optional<E> fallback)
{
    for (const WordCase<E> &c : words) {
        EXPECT_EQ(write(c.value), QString::fromLatin1(c.word)) << c.word;
        EXPECT_EQ(std::optional<E>(read(QString::fromLatin1(c.word))), c.value) << c.word;
    }
    for (const char *word : unknown)
        EXPECT_EQ(std::optional<E>(read(QString::fromLatin1(word))), fallback) << "unknown " << word;
    EXPECT_EQ(std::optional<E>(read(std::nullopt)), fallback) << "no word";
}
