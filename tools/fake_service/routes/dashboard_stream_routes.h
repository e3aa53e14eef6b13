#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace fake {
class FakeService;

// What the dashboard's module stream serves, and the switches tests use.
struct DashboardStreamState
{
    // The modules, in stream order: module id, shape id and payload.
    struct Module
    {
        QString module;
        QString shapeId;
        QJsonObject data;
    };
    QList<Module> modules;
    // Change stamps per module, served by "/dashboard/freshness"; "*"
    // stands for every module.
    QList<QPair<QString, qint64>> stamps;

    QString errorModule; // streamed as an "error" event; its refresh is a "module-error"
    QString slowModule; // held back before it is sent
    int slowDelayMs = 0;
    int dropAfter = -1; // cut the connection after this many modules (no "complete")
    int openDelayMs = 0; // hold the status line back

    // Raises the stamps of the given modules (adding those not there yet).
    void bump(const QStringList &moduleIds);
    // The payload served for a module, none for an unknown one.
    const Module *find(const QString &moduleId) const;
};

// The ten module kinds the tiles draw, with the data a signed-in user of
// the demo sees, and extra list modules up to `count` in all.
QList<DashboardStreamState::Module> demoDashboardModules(int count = 10);

// What the demo's signed-in user sees: the typed modules with the data their
// providers read, then list modules, `count` in all (24 at most).
QList<DashboardStreamState::Module> realisticDashboardModules(int count = 24);

// "/dashboard/stream", "/dashboard/refresh/:module", "/dashboard/freshness",
// "/dashboard/widgets/:shape/resync" and "/dashboard/widget-instance/:id"
// over the returned state.
std::shared_ptr<DashboardStreamState> installDashboardStreamRoutes(FakeService &service);
} // namespace fake
