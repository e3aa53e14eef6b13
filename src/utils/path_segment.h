#pragma once

#include <QString>
#include <optional>

// Ids from a reply go into request paths and app locations as exactly one
// segment: percent-encoded, so "/" or "?" inside an id cannot reach another
// path, and never "", "." or "..", which the network stack and the router
// read as steps of the path however they are encoded.
namespace pathsegment {

bool usable(const QString &id);
// The id as one encoded segment; none for an id that cannot be one.
std::optional<QString> encode(const QString &id);
// A route parameter back to the id it encodes.
QString decode(const QString &segment);
// base + "/" + the encoded id + tail ("/notes", id → "/notes/<id>"); none,
// so nothing is sent or opened, for an unusable id.
std::optional<QString> location(const QString &base, const QString &id, const QString &tail = {});

} // namespace pathsegment
