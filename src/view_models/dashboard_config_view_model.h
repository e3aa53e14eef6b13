#pragma once

#include "models/dashboard/dashboard_config.h"

#include <QList>
#include <QObject>

// The app-wide dashboard configuration: the user's widget customizations for
// the team acted for. Only the reset exists so far: a team switch forgets the
// previous team's layout, so the dashboard loads the new team's one.
class DashboardConfigViewModel : public QObject
{
    Q_OBJECT

public:
    explicit DashboardConfigViewModel(QObject *parent = nullptr)
        : QObject(parent)
    { }

    bool isLoaded() const { return m_loaded; }
    const QList<WidgetCustomization> &customizations() const { return m_customizations; }

    // Clears the loaded flag and the customizations, then notifies.
    void reset();

    // The application view's holder, for the route pages that the route
    // table builds; nullptr until one is installed.
    static DashboardConfigViewModel *installed();
    static void install(DashboardConfigViewModel *config);

Q_SIGNALS:
    void changed();

private:
    QList<WidgetCustomization> m_customizations;
    bool m_loaded = false;
};
