#pragma once

#include "models/dashboard/dashboard_config.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DashboardConfigService;

// The app-wide dashboard configuration: the user's widget customizations for
// the team acted for. Changes show at once and are sent right away; when the
// server refuses the newest change, the list before it comes back and the
// server's sentence stays in error(). Only the newest change's answer reaches
// the screen. A team switch calls reset(), which also drops the answers of
// loads and changes still in flight for the previous team.
class DashboardConfigViewModel : public QObject
{
    Q_OBJECT

public:
    explicit DashboardConfigViewModel(std::shared_ptr<DashboardConfigService> service, QObject *parent = nullptr);
    ~DashboardConfigViewModel() override;

    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    const QList<WidgetCustomization> &customizations() const { return m_customizations; }
    const std::optional<QString> &error() const { return m_error; }

    // Fetches the layout unless it is loaded (and not forced) or a load is
    // running. A refused load keeps the previous layout and sets error();
    // failures other than the service's refusal reach the caller.
    QCoro::Task<void> load(bool force = false);

    // The shown customizations, smallest order first (equal orders keep
    // their list order).
    QList<WidgetCustomization> visibleCustomizations() const;
    std::optional<WidgetCustomization> findByShapeId(const QString &shapeId) const;

    // Each answers true when the server took the change (or a newer change
    // overtook it), false when it was refused or the shape is not listed.
    QCoro::Task<bool> add(QString shapeId);
    QCoro::Task<bool> hide(QString shapeId);
    QCoro::Task<bool> setSize(QString shapeId, WidgetSizeOption size);
    // The listed shapes first in the given order, every other entry after
    // them in its current order.
    QCoro::Task<bool> reorderVisible(QStringList shapeIds);
    // Drops the user's changes on the server and loads the default layout.
    QCoro::Task<bool> resetToSeed();

    // Clears the loaded flag and the customizations, then notifies.
    void reset();

    // The new lists the changes commit; pure, for the sheets and tests.
    static std::optional<QList<WidgetCustomization>> withHidden(
        const QList<WidgetCustomization> &list, const QString &shapeId);
    static std::optional<QList<WidgetCustomization>> withSize(
        const QList<WidgetCustomization> &list, const QString &shapeId, WidgetSizeOption size);
    static QList<WidgetCustomization> withAdded(const QList<WidgetCustomization> &list, const QString &shapeId);
    static QList<WidgetCustomization> reordered(const QList<WidgetCustomization> &list, const QStringList &shapeIds);

    // The application view's holder, for the route pages that the route
    // table builds; nullptr until one is installed.
    static DashboardConfigViewModel *installed();
    static void install(DashboardConfigViewModel *config);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> commit(QList<WidgetCustomization> next);

    std::shared_ptr<DashboardConfigService> m_service;
    QList<WidgetCustomization> m_customizations;
    std::optional<QString> m_error;
    bool m_loaded = false;
    bool m_loading = false;
    quint64 m_commitCounter = 0;
    // Raised by reset(): what was asked for the previous team lands nowhere.
    quint64 m_generation = 0;
};
