/*
 * Finds the subject array in whichever reply shape arrives and parses it item by item, keeping "no
 * list found" (an empty optional) distinct from "a list with nothing readable in it" (an empty
 * list).
 */
#include "services/goals/subject_list_reader.h"

#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

std::optional<QList<Subject>> subjectlist::read(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    QJsonArray array;
    if (data.isArray()) {
        array = data.toArray();
    } else if (data.isObject()) {
        const QJsonObject inner = data.toObject();
        // "items" wins when both keys are there. With neither, as in {"data":{}}, the result is an
        // empty list and not none.
        const QString key
            = json::isAbsent(inner, QStringLiteral("items")) ? QStringLiteral("subjects") : QStringLiteral("items");
        array = json::optArray(inner, key).value_or(QJsonArray());
    } else {
        return std::nullopt;
    }
    QList<Subject> subjects;
    for (const QJsonValue &item : std::as_const(array)) {
        // An entry that is not an object is dropped without a log line.
        if (!item.isObject())
            continue;
        // One subject that cannot be read is left out, not the whole list.
        try {
            subjects.append(Subject::fromJson(item.toObject()));
        } catch (const JsonShapeError &fault) {
            qDebug().noquote() << (QStringLiteral("[SubjectRepository] skipped a subject: ") + fault.message());
        }
    }
    return subjects;
}
