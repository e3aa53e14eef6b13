#pragma once

#include "models/dashboard/dashboard_config.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DashboardConfigService;
class DashboardConfigViewModel;
class QVBoxLayout;
class ReorderableRows;

// Only the widgets the client can draw: entries with a module among the
// registered providers' modules, in catalogue order.
QList<CatalogEntry> drawableCatalogEntries(const QList<CatalogEntry> &entries, const QSet<QString> &moduleIds);

// "Edit widgets": the catalogue the service offers, split into what is on
// the dashboard (reorderable, switched on) and what can be added (grouped,
// switched off). Every change goes through the layout model, which shows it
// at once; the drawer follows the model. Space or Enter on a row's switch
// toggles it, Alt+Up and Alt+Down move a row, Esc closes, Tab moves on.
class WidgetCatalogDrawer : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        DashboardConfigViewModel *model = nullptr;
        // The registered providers' module ids.
        QSet<QString> drawableModuleIds;
        // Runs after every change the server took.
        std::function<void()> onChanged;
        // Loads the catalogue; required.
        std::shared_ptr<DashboardConfigService> service;
        // Where the notices show.
        QPointer<QWidget> context;
    };
    explicit WidgetCatalogDrawer(Params params, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_error; }
    const QList<CatalogEntry> &entries() const { return m_entries; }
    // The section headings and row titles as they stand, top to bottom.
    QStringList shownLines() const;
    ReorderableRows *dashboardRows() const { return m_dashboardRows; }

    // The changes the rows make.
    void toggle(const CatalogEntry &entry, bool add);
    void reorder(int from, int to);
    // The on-dashboard entries in their shown order.
    QList<CatalogEntry> onDashboard() const;

private:
    void startLoading();
    void rebuild();
    void buildContent();

    Params m_params;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<CatalogEntry> m_entries;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    ReorderableRows *m_dashboardRows = nullptr;
};

// Opens the drawer at the right edge of the context's window; completes when
// it closes.
QCoro::Task<void> showWidgetCatalogDrawer(QWidget *context, WidgetCatalogDrawer::Params params);
