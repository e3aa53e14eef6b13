#pragma once

#include "pages/templates/template_channels.h"
#include "theme/ui/elegant_list_controls.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class PageSearchField;
class SetupListPage;

// One channel's message templates: all of them loaded at once, searched,
// filtered and sorted here, removed after asking; "New template" and a
// row's Edit open the channel's form, and the list loads again when the form
// closes. The WhatsApp list also brings itself up to date with WhatsApp
// when it opens (at most once in two minutes) and on "Check status".
class TemplateListPage : public QWidget
{
    Q_OBJECT

public:
    TemplateListPage(const PageContext &context, templatelist::Kind kind, QWidget *parent = nullptr);

    const QList<MessageTemplate> &templates() const { return m_templates; }
    QList<MessageTemplate> shown() const;
    bool isLoading() const { return m_loading; }
    bool isSyncing() const { return m_syncing; }
    SetupListPage *list() const { return m_page; }
    PageSearchField *search() const { return m_search; }
    ElegantListControls *controls() const { return m_controls; }

    void setSort(const QString &sort);
    void setStatusFilter(const std::optional<QString> &status);
    QCoro::Task<void> load();
    QCoro::Task<void> sync();
    QCoro::Task<void> remove(MessageTemplate item);
    QCoro::Task<void> openForm(std::optional<MessageTemplate> item);

    // When the automatic WhatsApp sync last started, for every list page of
    // the process.
    static std::optional<QDateTime> lastSync();

private:
    QCoro::Task<void> autoSync();
    void redraw();
    void showPills();
    QWidget *item(int index);

    const PageContext &m_context;
    const templatelist::Channel &m_channel;
    QList<MessageTemplate> m_templates;
    QList<MessageTemplate> m_shown;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_syncing = false;
    QString m_sort = QStringLiteral("newest");
    std::optional<QString> m_status;
    quint64 m_loads = 0;
    PageSearchField *m_search = nullptr;
    QPointer<ElegantListControls> m_controls;
    QWidget *m_syncAction = nullptr;
    SetupListPage *m_page = nullptr;
};
