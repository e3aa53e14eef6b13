#pragma once

#include "models/subject.h"

#include <QJsonValue>
#include <QList>
#include <optional>

namespace subjectlist {

// The subjects of a list reply ("data" as a list, or as an object with
// "items" or "subjects"); none when the body holds none (throws
// JsonShapeError for an "items" or "subjects" of another kind). A subject
// that cannot be read is left out with a log line.
std::optional<QList<Subject>> read(const QJsonValue &body);

} // namespace subjectlist
