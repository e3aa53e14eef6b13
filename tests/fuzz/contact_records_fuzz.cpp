// Feeds arbitrary bytes to the address book's readers: a contact, a contact
// list, a membership, a supporter entry and a card, one by one and as a page
// of contacts. Each may parse or fail with JsonShapeError, nothing else; a
// contact that parsed writes all its keys and reads back from what it wrote.
// The contact and the page read straight from the bytes must give what the
// document gives.
#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "models/contacts/supporter.h"
#include "models/pagination/paginated_response.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

namespace {
[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "contact_records_fuzz: %s\n", what);
    std::abort();
}

template<typename Read> void expectShapeErrorsOnly(Read read)
{
    try {
        read();
    } catch (const JsonShapeError &) {
    } catch (...) {
        fault("an exception other than JsonShapeError");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    recordfuzz::expectBytesReadAlike<Contact>(
        "contact_records_fuzz", bytes, [](const QJsonObject &json) { return Contact::fromJson(json); },
        [](const jsonbytes::Object &json) { return Contact::fromBytes(json); }, std::equal_to<Contact>());
    // A page from its bytes (or, where they decline, its document) is the
    // page the document gives.
    using Page = PaginatedResponse<Contact>;
    const recordfuzz::Reading<Page> fromBytes
        = recordfuzz::readingOf<Page>(true, [&] { return Page::fromReply(bytes); });
    const recordfuzz::Reading<Page> fromDocument = recordfuzz::readingOf<Page>(
        true, [&] { return Page::fromJson(Page::extractData(json::parseValue(bytes)), &Contact::fromJson); });
    if (fromBytes.error != fromDocument.error || fromBytes.record.has_value() != fromDocument.record.has_value())
        fault("a page read from its bytes fails otherwise than its document");
    if (fromBytes.record
        && (fromBytes.record->items != fromDocument.record->items
            || fromBytes.record->pagination != fromDocument.record->pagination
            || fromBytes.record->metadata != fromDocument.record->metadata))
        fault("a page read from its bytes differs from its document's");
    const std::optional<QJsonObject> object = json::parseObject(bytes);
    if (!object)
        return 0;
    expectShapeErrorsOnly([&] {
        const Contact contact = Contact::fromJson(*object);
        const OrderedJson written = contact.toJson();
        if (written.size() != 18 || written.contains("lists"))
            fault("a contact wrote other keys than its eighteen");
        const Contact again = Contact::fromJson(ordered_json::toQtObject(written));
        if (again.specialDays.size() != contact.specialDays.size() || again.tags != contact.tags)
            fault("a contact did not read back from what it wrote");
        (void)contact.fullWhatsapp();
        (void)contact.displayTitle();
        (void)contact.contactInfo();
        (void)contact.websites();
    });
    expectShapeErrorsOnly([&] {
        const ContactList list = ContactList::fromJson(*object);
        if (list.toJson().size() != 12)
            fault("a contact list wrote other keys than its twelve");
        (void)list.memberCountText();
    });
    expectShapeErrorsOnly([&] { (void)ContactListMember::fromJson(*object).toJson(); });
    expectShapeErrorsOnly([&] { (void)EnrichedSupporter::fromJson(*object).toJson(); });
    expectShapeErrorsOnly([&] { (void)VelmorinCard::fromJson(*object).toJson(); });
    expectShapeErrorsOnly([&] {
        const QJsonObject page = PaginatedResponse<Contact>::extractData(*object);
        (void)PaginatedResponse<Contact>::fromJson(page, &Contact::fromJson);
    });
    return 0;
}
