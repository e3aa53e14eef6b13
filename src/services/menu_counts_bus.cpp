/*
 * Keeps one copy of the menu counts and refetches it when relevant entities change. Both
 * ensureLoaded and onEntitiesChanged start refresh as a detached task; m_loading lets one fetch
 * run at a time, and m_followUp makes its loop go round again.
 */
#include "services/menu_counts_bus.h"

#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/ordered_json_writer.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <nlohmann/json.hpp>

MenuCountsBus &MenuCountsBus::instance()
{
    // The bus is built before the registrar, whose reset callback refers to it.
    static MenuCountsBus bus;
    static const ProcessWide::Registrar reset("MenuCountsBus", [] { bus.resetForTesting(); });
    return bus;
}

MenuCountsBus::MenuCountsBus()
{
    connect(&EntityRefreshBus::instance(), &EntityRefreshBus::changed, this, &MenuCountsBus::onEntitiesChanged);
}

void MenuCountsBus::ensureLoaded()
{
    if (m_loaded || m_loading)
        return;
    detachTask(refresh(), this, "loading the menu counts");
}

QCoro::Task<void> MenuCountsBus::refresh()
{
    if (m_loading)
        co_return;
    m_loading = true;
    do {
        // Cleared before the request, so a change arriving during the await sets it again and
        // earns another round.
        m_followUp = false;
        std::exception_ptr failure;
        try {
            const QString url = DioClient::url(QStringLiteral("/dashboard/menu-counts"));
            // Bad JSON does not throw here: the parse result fails is_object and the current
            // counts stay.
            const HttpResponse response = co_await DioClient::instance().get(url);
            // Parsed keeping key order: the providers' order is the menu's.
            const OrderedJson body = OrderedJson::parse(response.body.cbegin(), response.body.cend(), nullptr, false);
            const bool counts = body.is_object() && body.contains("status") && body.at("status") == "ok"
                && body.contains("data") && body.at("data").is_object();
            if (counts) {
                m_counts = MenuCounts::fromJson(body.at("data"));
                m_loaded = true;
                Q_EMIT changed();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            qDebug().noquote() << "[MenuCountsBus] fetch failed: " + exceptionText(failure);
            // A failed first fetch still counts as loaded and tells the screens once; later
            // failures keep the old counts silently.
            if (!m_loaded) {
                m_loaded = true;
                Q_EMIT changed();
            }
        }
    } while (m_followUp);
    m_loading = false;
}

void MenuCountsBus::onEntitiesChanged()
{
    const EntityRefreshBus &bus = EntityRefreshBus::instance();
    const int sum = bus.goals() + bus.sourceAdapters() + bus.subjects();
    if (sum == m_seenEntityVersion)
        return;
    // Recorded before fetching, so several changes during one fetch merge into a single follow-up.
    // The start value of -1 makes a first sum of 0 count as a change.
    m_seenEntityVersion = sum;
    if (m_loading)
        m_followUp = true;
    else
        detachTask(refresh(), this, "refreshing the menu counts");
}

void MenuCountsBus::resetForTesting()
{
    m_counts = MenuCounts();
    m_loading = false;
    m_loaded = false;
    m_followUp = false;
    m_seenEntityVersion = -1;
}
