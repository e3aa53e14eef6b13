#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// A short finding about the user the assistant came across while
// researching them, with how sure it is (0..1) and where it was found.
struct PamperingHook
{
    QString text;
    double confidence = 0.0;
    QString source;

    // A confidence above 1 is a percentage (85 is 0.85), kept within 0..1.
    // Raises JsonShapeError for a present key of the wrong JSON type.
    static PamperingHook fromJson(const QJsonObject &json);

    // The hooks of a raw "pamperingHooks" list in the order sent: elements
    // that are not objects, and objects with a key of the wrong type, are
    // left out, so one bad entry costs only itself.
    static QList<PamperingHook> listFromJson(const QList<QJsonValue> &items);
};
