#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A strategy as the service returns it: the fields the draft-strategy card
// reads. Lenient: a missing key or one of the wrong type takes its default.
struct Strategy
{
    QString id;
    QString name;
    QString narrative;
    QStringList goalIds;
    QStringList subjectIds;
    QStringList playbookIds;
    std::optional<qint64> expectedTimeToFirstSignalMin;
    std::optional<qint64> expectedTimeToOutcomeMin;
    std::optional<QString> reviewCronSchedule;

    static Strategy fromJson(const QJsonObject &json);
    bool operator==(const Strategy &) const = default;
};
