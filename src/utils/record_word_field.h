#pragma once

#include "utils/json_member.h"

#include <QString>
#include <optional>

// A field table's reader for a word of an enumeration:
//
//   record::field<record::wordField<statusFromWire>, writeStatus>("status", &Item::status)
//
// The key is read as a strict text: a value of another type throws
// JsonShapeError naming the key, missing or null is none. The text, or the
// none, goes to the enumeration's word reader, which alone says what an
// unknown word or none gives: a fallback enumerator, or none to leave the
// member at its initializer, as record::read does with every none.
//
// Apart from record_fields.h, which most records include, so that only the
// records with word fields pay for it.
namespace record {

template<auto FromWord> struct WordField
{
    auto operator()(const json::Member &member) const { return FromWord(json::member::optString(member)); }
};
template<auto FromWord> inline constexpr WordField<FromWord> wordField {};

} // namespace record
