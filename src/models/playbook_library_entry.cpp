#include "models/playbook_library_entry.h"

#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {

constexpr std::tuple kLibraryEntryFields {
    record::field<record::convertedText>("tag", &PlaybookLibraryEntry::tag),
    record::field<record::convertedText>("title", &PlaybookLibraryEntry::title),
    record::field<record::convertedText>("summary", &PlaybookLibraryEntry::summary),
    record::field<record::convertedText>("vertical", &PlaybookLibraryEntry::vertical),
    record::field<record::exactTrue>("imported", &PlaybookLibraryEntry::imported),
};

constexpr std::tuple kLibraryDetailFields {
    record::field<record::convertedText>("title", &LibraryPlaybookDetail::title),
    record::field<record::convertedText>("content", &LibraryPlaybookDetail::content),
};

} // namespace

PlaybookLibraryEntry PlaybookLibraryEntry::fromJson(const QJsonObject &json)
{
    return record::read<PlaybookLibraryEntry>(json, kLibraryEntryFields);
}

PlaybookLibraryEntry PlaybookLibraryEntry::copyWith(bool newImported) const
{
    PlaybookLibraryEntry copy = *this;
    copy.imported = newImported;
    return copy;
}

LibraryPlaybookDetail LibraryPlaybookDetail::fromJson(const QJsonObject &json)
{
    // "tag" comes along and is converted only to be dropped: nothing to keep.
    return record::read<LibraryPlaybookDetail>(json, kLibraryDetailFields);
}

PlaybookImportResult PlaybookImportResult::fromJson(const QJsonObject &)
{
    // "noteId" and "created" are converting reads that cannot fail and are
    // not kept, so there is nothing to read.
    return {};
}
