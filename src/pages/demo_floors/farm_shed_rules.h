#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the poultry shed demonstration page shows, without widgets: the
// fixed notes of each demonstration shed and the colours of its counts.
// Tones are plain words here ("critical", "warning", "success", "info",
// "neutral"); every word but the first four reads as amber.
namespace farmshed {

struct AdvisoryAction
{
    QString when;
    QString text;
    QString tone;
};

struct ShedConfig
{
    QString title;
    QString site;
    QString batch;
    // "demo1" or "demo2" of the demonstration media host.
    QString stream;
    int people = 0;
    std::optional<int> mortality24h;
    int alertCount = 0;
    QStringList activeAlerts;
    QString activity;
    QString tone;
    QStringList bullets;
    QList<AdvisoryAction> actions;
};

// The shed of that exact key, or "Unknown shed" for any other.
ShedConfig shedConfigFor(const QString &shedId);
QColor toneColor(const QString &tone);
QString cameraTitle(const ShedConfig &config);
// Amber when nobody is in a shed that has alerts.
QString peopleTone(const ShedConfig &config);
QString mortalityTone(std::optional<int> mortality);
QString alertTone(int alerts);

} // namespace farmshed
