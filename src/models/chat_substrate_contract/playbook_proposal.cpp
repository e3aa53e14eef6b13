/*
 * Reads playbook proposals from JSON and writes the spec, its validity and the conflicts back out.
 * The proposal reader is the entry point: it needs a "spec" object, hands that to the spec reader,
 * and then adds the disposition and the conflicting notes. Words and dates that cannot be
 * understood become a default or an unset value and do not reject the proposal. Dates keep both
 * the received text and the parsed day, and writing uses the text.
 */
#include "models/chat_substrate_contract/playbook_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/wire_words.h"

#include <QDateTime>
#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// A disposition without one of these words is a new note.
constexpr std::array kDispositions { WireWord { PlaybookProposalDisposition::MergeIntoExisting, "merge-into-existing" },
    WireWord { PlaybookProposalDisposition::ConflictsWithExisting, "conflicts-with-existing" } };

// Used for debug text only. These spellings differ from the hyphenated wire words above, so the
// two tables cannot stand in for each other.
constexpr std::array kDispositionNames { WireWord { PlaybookProposalDisposition::Create, "create" },
    WireWord { PlaybookProposalDisposition::MergeIntoExisting, "mergeIntoExisting" },
    WireWord { PlaybookProposalDisposition::ConflictsWithExisting, "conflictsWithExisting" } };

// A missing key and a value of another type both give none, while an empty string counts as
// present.
std::optional<QString> word(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// None here means either no text or a text that is not a date; the caller cannot tell which.
std::optional<PlaybookDate> bound(const QJsonObject &json, const char *key)
{
    const std::optional<QString> text = word(json, key);
    return text ? PlaybookDate::fromText(*text) : std::nullopt;
}

} // namespace

PlaybookScope playbookScopeFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<PlaybookScope>::words, word, PlaybookScope::Business);
}

QString debugName(PlaybookProposalDisposition disposition)
{
    return QStringLiteral("PlaybookProposalDisposition.") + wire::wordOf(kDispositionNames, disposition);
}

PlaybookProposalDisposition playbookDispositionFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(kDispositions, word, PlaybookProposalDisposition::Create);
}

std::optional<PlaybookDate> PlaybookDate::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A moment keeps the offset it was written in, so its date is the writer's.
    const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // The day is taken without converting to UTC or local time: 23:30 at offset -05:00 stays on
    // its own day, although it is already 04:30 on the next day in UTC. Text that fails as a
    // moment gets a second try as a plain date.
    const QDate date = moment.isValid() ? moment.date() : QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    // Keeps the untrimmed input, since toJson sends this text back; trimming serves the parsing
    // only.
    return PlaybookDate { text, date };
}

PlaybookValidity PlaybookValidity::fromJson(const QJsonObject &json)
{
    return PlaybookValidity { bound(json, "from"), bound(json, "until") };
}

OrderedJson PlaybookValidity::toJson() const
{
    OrderedJson out = OrderedJson::object();
    if (from)
        out["from"] = ordered_json::text(from->text);
    if (until)
        out["until"] = ordered_json::text(until->text);
    return out;
}

PlaybookSpec PlaybookSpec::fromJson(const QJsonObject &json)
{
    PlaybookSpec spec;
    spec.content = json::textForm(json.value(QStringLiteral("content")));
    spec.scope = playbookScopeFromWire(word(json, "scope"));
    spec.subjectId = chat_payload::text(json, QStringLiteral("subjectId"));
    // A validity that is not an object leaves the field unset. An object with no usable bound
    // still sets it, and toJson then writes an empty object.
    if (const QJsonValue validity = json.value(QStringLiteral("validity")); validity.isObject())
        spec.validity = PlaybookValidity::fromJson(validity.toObject());
    spec.customTag = chat_payload::text(json, QStringLiteral("customTag"));
    spec.updatesNoteId = chat_payload::text(json, QStringLiteral("updatesNoteId"));
    spec.mergesIntoNoteId = chat_payload::text(json, QStringLiteral("mergesIntoNoteId"));
    return spec;
}

OrderedJson PlaybookSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["content"] = ordered_json::text(content);
    out["scope"] = ordered_json::text(toWire(scope));
    ordered_json::putNonEmptyText(out, "subjectId", subjectId);
    // Written whenever present, even with neither bound.
    if (validity)
        out["validity"] = validity->toJson();
    ordered_json::putNonEmptyText(out, "customTag", customTag);
    ordered_json::putNonEmptyText(out, "updatesNoteId", updatesNoteId);
    ordered_json::putNonEmptyText(out, "mergesIntoNoteId", mergesIntoNoteId);
    return out;
}

// None keeps the current value, so passing an empty string is the way to blank the content. The
// note ids, tag and validity carry over unchanged.
PlaybookSpec PlaybookSpec::copyWith(std::optional<QString> newContent, std::optional<PlaybookScope> newScope) const
{
    PlaybookSpec copy = *this;
    copy.content = newContent.value_or(content);
    copy.scope = newScope.value_or(scope);
    return copy;
}

PlaybookConflict PlaybookConflict::fromJson(const QJsonObject &json)
{
    return PlaybookConflict { json::textForm(json.value(QStringLiteral("noteId"))),
        json::textForm(json.value(QStringLiteral("content"))), json::textForm(json.value(QStringLiteral("reason"))) };
}

OrderedJson PlaybookConflict::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["noteId"] = ordered_json::text(noteId);
    out["content"] = ordered_json::text(content);
    out["reason"] = ordered_json::text(reason);
    return out;
}

std::optional<PlaybookProposal> PlaybookProposal::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    if (!spec)
        return std::nullopt;
    PlaybookProposal out;
    out.spec = PlaybookSpec::fromJson(*spec);
    // Read through word, so a disposition of the wrong type counts as absent and gives Create.
    out.disposition = playbookDispositionFromWire(word(json, "disposition"));
    out.existingNoteContent = word(json, "existingNoteContent");
    // toArray gives an empty array for a missing or non-array value, so the loop then does
    // nothing. Entries that are not objects are skipped and the rest keep their order, whatever
    // the disposition is.
    for (const QJsonValue &conflict : json.value(QStringLiteral("conflictsWith")).toArray())
        if (conflict.isObject())
            out.conflicts << PlaybookConflict::fromJson(conflict.toObject());
    return out;
}
