#include "view_models/dashboard_config_view_model.h"

#include "utils/process_wide.h"

#include <QPointer>

namespace {
QPointer<DashboardConfigViewModel> &installedSlot()
{
    static QPointer<DashboardConfigViewModel> slot;
    static const ProcessWide::Registrar reset("DashboardConfigViewModel.installed", [] { slot = nullptr; });
    return slot;
}
} // namespace

void DashboardConfigViewModel::reset()
{
    m_loaded = false;
    m_customizations.clear();
    Q_EMIT changed();
}

DashboardConfigViewModel *DashboardConfigViewModel::installed()
{
    return installedSlot().data();
}

void DashboardConfigViewModel::install(DashboardConfigViewModel *config)
{
    installedSlot() = config;
}
