#pragma once

#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "shell/shell_frame.h"
#include "theme/ui/chrome/page_host.h"

#include <QLabel>
#include <QVBoxLayout>
#include <memory>

// The shell a route test builds: only the page host, so the router's
// shell routes have somewhere to put their pages.
class BareShell : public ShellFrame
{
public:
    BareShell()
        : m_host(new PageHost(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_host);
    }
    PageHost *shellHost() override { return m_host; }

private:
    PageHost *m_host;
};

// The application's route table behind the given access rules, shown in
// host inside a BareShell; a location nothing builds shows as a label of it.
// The report pages read through reportPages (none: they read nothing).
inline std::unique_ptr<AppRouter> bareShellRouter(
    PageContext &pages, PageHost &host, RouteAccess &access, const ReportPagesSetup *reportPages = nullptr)
{
    ClientServices services = ClientServices::production();
    services.pages = &pages;
    services.reportPages = reportPages;
    AppRouter::Setup setup;
    setup.routes = buildRouteTable(services);
    setup.rootHost = &host;
    setup.access = &access;
    setup.shellFactory = []() -> ShellFrame * { return new BareShell; };
    setup.notFoundFactory = [](const QString &location) -> QWidget * { return new QLabel(location); };
    return std::make_unique<AppRouter>(std::move(setup));
}
