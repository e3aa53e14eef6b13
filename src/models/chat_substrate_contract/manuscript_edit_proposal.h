#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A proposed set of changes to a manuscript. The card only shows and confirms
// it as sent, so toJson is not what the confirmation carries.

enum class ManuscriptChangeOperation { add, replace, retitle, remove, reorder };
template<> struct WireEnum<ManuscriptChangeOperation>
{
    static constexpr const char *name = "ManuscriptChangeOperation";
    static constexpr std::array words { WireWord { ManuscriptChangeOperation::add, "add" },
        WireWord { ManuscriptChangeOperation::replace, "replace" },
        WireWord { ManuscriptChangeOperation::retitle, "retitle" },
        WireWord { ManuscriptChangeOperation::remove, "remove" },
        WireWord { ManuscriptChangeOperation::reorder, "reorder" } };
};
std::optional<ManuscriptChangeOperation> manuscriptChangeOperationFromWire(const std::optional<QString> &word);

// One proposed change to one chapter.
struct ManuscriptChangeV1
{
    ManuscriptChangeOperation operation = ManuscriptChangeOperation::replace;
    QString summary;
    std::optional<QString> slug; // the chapter's identifier
    std::optional<QString> chapterTitle;
    std::optional<QString> newTitle; // for a retitle
    std::optional<qint64> toIndex; // for a reorder
    std::optional<QString> body; // the new chapter text

    // None without a summary or with an operation it does not know.
    static std::optional<ManuscriptChangeV1> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ManuscriptChangeV1 &) const = default;
};

struct ManuscriptEditProposalPayloadV1
{
    QString proposalId;
    QString artifactId; // the manuscript document
    QString documentTitle;
    QList<ManuscriptChangeV1> changes;
    std::optional<QString> summary;

    static std::optional<ManuscriptEditProposalPayloadV1> fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ManuscriptEditProposalPayloadV1 &) const = default;
};
