#pragma once

#include <tuple>

// A record's copyWith from a table of its Changes members and the record
// members they set (kept apart from record_fields.h, which pulls in the whole
// of nlohmann/json, for records that only need copyWith):
//
//   static constexpr std::tuple kChanges { record::change(&Changes::id, &Attachment::id), ... };
//   return record::copyWith(*this, changes, kChanges);
namespace record {

// A field changed by copyWith: the Changes member and the record member it sets
// when it holds a value.
template<typename Changes, typename Change, typename Record, typename Member> struct ChangeOf
{
    Change Changes::*change;
    Member Record::*member;
};

template<typename Changes, typename Change, typename Record, typename Member>
constexpr auto change(Change Changes::*change, Member Record::*member)
{
    return ChangeOf<Changes, Change, Record, Member> { change, member };
}

// A copy in which every change that holds a value replaces its member.
template<typename Record, typename Changes, typename... Pairs>
Record copyWith(const Record &record, const Changes &changes, const std::tuple<Pairs...> &pairs)
{
    Record copy = record;
    std::apply(
        [&](const auto &...pair) {
            ((changes.*pair.change ? void(copy.*pair.member = *(changes.*pair.change)) : void()), ...);
        },
        pairs);
    return copy;
}

} // namespace record
