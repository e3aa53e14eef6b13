#pragma once

#include "pages/ads/ads_rules.h"
#include "theme/ui/elegant_table.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AdsViewModel;
class PageFrame;
class QAction;
class SectionsPage;

using CampaignsTable = ElegantTable<AdCampaignMetrics>;

// "/ads": what the Meta, Google and LinkedIn ad accounts spent and reached in
// the chosen window, what I make of it, and every campaign in a sortable
// table, filtered by platform. A row opens the campaign; its menu edits it
// on its platform (for those who may manage ads). Everything comes from the
// one AdsViewModel, which this page only reads and drives.
class AdsPage : public QWidget
{
    Q_OBJECT

public:
    AdsPage(const PageContext &context, AdsViewModel &model, QWidget *parent = nullptr);
    ~AdsPage() override;

    PageFrame *frame() const;
    SectionsPage *hub() const { return m_hub; }
    QAction *reloadAction() const { return m_reload; }
    CampaignsTable *table() const;
    const QList<AdsPlatform> &selection() const { return m_selection; }
    void toggleFilter(AdsPlatform platform);
    std::optional<ElegantTableSort> sort() const { return m_sort; }
    void setSort(std::optional<ElegantTableSort> sort);
    bool canManage() const;
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    // What a row's menu does with the chosen entry; completes when the edit
    // (and its reload) is done or the dialog it opens has closed.
    QCoro::Task<void> runAction(adsrules::AdsAction action, AdCampaignMetrics campaign);
    void openActions(const AdCampaignMetrics &campaign, const QRect &at);
    void openCampaign(const AdCampaignMetrics &campaign);

private:
    QList<KeyedColumn::Entry> content();

    const PageContext &m_context;
    AdsViewModel &m_model;
    QAction *m_reload = nullptr;
    QList<AdsPlatform> m_selection;
    std::optional<ElegantTableSort> m_sort;
    QPointer<QWidget> m_menuAnchor;
    // A child: it redraws on the model's changes while the page lives.
    SectionsPage *m_hub = nullptr;
};
