#include "view_models/dashboard_config_view_model.h"

#include "services/dashboard/dashboard_config_service.h"
#include "utils/process_wide.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

namespace {
QPointer<DashboardConfigViewModel> &installedSlot()
{
    static QPointer<DashboardConfigViewModel> slot;
    static const ProcessWide::Registrar reset("DashboardConfigViewModel.installed", [] { slot = nullptr; });
    return slot;
}

qsizetype indexOfShape(const QList<WidgetCustomization> &list, const QString &shapeId)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).shapeId == shapeId)
            return i;
    return -1;
}
} // namespace

DashboardConfigViewModel::DashboardConfigViewModel(std::shared_ptr<DashboardConfigService> service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{ }

DashboardConfigViewModel::~DashboardConfigViewModel() = default;

QCoro::Task<void> DashboardConfigViewModel::load(bool force)
{
    if ((m_loaded && !force) || m_loading)
        co_return;
    m_loading = true;
    Q_EMIT changed();
    const QPointer<DashboardConfigViewModel> self(this);
    const quint64 generation = m_generation;
    // Keeps the service alive when the model goes while the request runs.
    const std::shared_ptr<DashboardConfigService> service = m_service;
    try {
        QCoro::Task<DashboardConfig> request = service->getConfig();
        DashboardConfig config = co_await std::move(request);
        if (!self || generation != m_generation)
            co_return;
        m_customizations = std::move(config.customizations);
        m_loaded = true;
        m_error.reset();
    } catch (const DashboardConfigException &error) {
        if (!self || generation != m_generation)
            co_return;
        m_error = error.message();
    } catch (...) {
        if (self && generation == m_generation) {
            m_loading = false;
            Q_EMIT changed();
        }
        throw;
    }
    m_loading = false;
    Q_EMIT changed();
}

QList<WidgetCustomization> DashboardConfigViewModel::visibleCustomizations() const
{
    QList<WidgetCustomization> visible;
    for (const WidgetCustomization &entry : m_customizations)
        if (!entry.hidden)
            visible.append(entry);
    std::stable_sort(visible.begin(), visible.end(),
        [](const WidgetCustomization &a, const WidgetCustomization &b) { return a.order < b.order; });
    return visible;
}

std::optional<WidgetCustomization> DashboardConfigViewModel::findByShapeId(const QString &shapeId) const
{
    const qsizetype index = indexOfShape(m_customizations, shapeId);
    if (index < 0)
        return std::nullopt;
    return m_customizations.at(index);
}

std::optional<QList<WidgetCustomization>> DashboardConfigViewModel::withHidden(
    const QList<WidgetCustomization> &list, const QString &shapeId)
{
    const qsizetype index = indexOfShape(list, shapeId);
    if (index < 0)
        return std::nullopt;
    QList<WidgetCustomization> next = list;
    next[index] = list.at(index).copyWith({ .hidden = true });
    return next;
}

std::optional<QList<WidgetCustomization>> DashboardConfigViewModel::withSize(
    const QList<WidgetCustomization> &list, const QString &shapeId, WidgetSizeOption size)
{
    const qsizetype index = indexOfShape(list, shapeId);
    if (index < 0)
        return std::nullopt;
    QList<WidgetCustomization> next = list;
    next[index] = list.at(index).copyWith({ .size = size });
    return next;
}

QList<WidgetCustomization> DashboardConfigViewModel::withAdded(
    const QList<WidgetCustomization> &list, const QString &shapeId)
{
    int max = -1;
    for (const WidgetCustomization &entry : list)
        max = std::max(max, entry.order);
    QList<WidgetCustomization> next = list;
    const qsizetype index = indexOfShape(list, shapeId);
    if (index >= 0)
        next[index] = list.at(index).copyWith({ .hidden = false, .order = max + 1 });
    else
        next.append(WidgetCustomization { shapeId, WidgetSizeOption::medium, max + 1, false });
    return next;
}

QList<WidgetCustomization> DashboardConfigViewModel::reordered(
    const QList<WidgetCustomization> &list, const QStringList &shapeIds)
{
    // A shape listed twice keeps its later entry at its first place.
    QStringList keys;
    QHash<QString, WidgetCustomization> byShape;
    for (const WidgetCustomization &entry : list) {
        if (!byShape.contains(entry.shapeId))
            keys.append(entry.shapeId);
        byShape.insert(entry.shapeId, entry);
    }
    QList<WidgetCustomization> next;
    for (const QString &shapeId : shapeIds) {
        const auto found = byShape.constFind(shapeId);
        if (found == byShape.constEnd())
            continue;
        next.append(found->copyWith({ .order = int(next.size()) }));
        byShape.erase(found);
    }
    for (const QString &key : keys) {
        const auto found = byShape.constFind(key);
        if (found != byShape.constEnd())
            next.append(found->copyWith({ .order = int(next.size()) }));
    }
    return next;
}

QCoro::Task<bool> DashboardConfigViewModel::add(QString shapeId)
{
    QCoro::Task<bool> committed = commit(withAdded(m_customizations, shapeId));
    co_return co_await std::move(committed);
}

QCoro::Task<bool> DashboardConfigViewModel::hide(QString shapeId)
{
    std::optional<QList<WidgetCustomization>> next = withHidden(m_customizations, shapeId);
    if (!next)
        co_return false;
    QCoro::Task<bool> committed = commit(std::move(*next));
    co_return co_await std::move(committed);
}

QCoro::Task<bool> DashboardConfigViewModel::setSize(QString shapeId, WidgetSizeOption size)
{
    std::optional<QList<WidgetCustomization>> next = withSize(m_customizations, shapeId, size);
    if (!next)
        co_return false;
    QCoro::Task<bool> committed = commit(std::move(*next));
    co_return co_await std::move(committed);
}

QCoro::Task<bool> DashboardConfigViewModel::reorderVisible(QStringList shapeIds)
{
    QCoro::Task<bool> committed = commit(reordered(m_customizations, shapeIds));
    co_return co_await std::move(committed);
}

QCoro::Task<bool> DashboardConfigViewModel::commit(QList<WidgetCustomization> next)
{
    const QList<WidgetCustomization> previous = m_customizations;
    const quint64 number = ++m_commitCounter;
    m_customizations = next;
    m_error.reset();
    Q_EMIT changed();

    const QPointer<DashboardConfigViewModel> self(this);
    const std::shared_ptr<DashboardConfigService> service = m_service;
    try {
        QCoro::Task<QList<WidgetCustomization>> request = service->patchConfig(std::move(next));
        QList<WidgetCustomization> stored = co_await std::move(request);
        if (self && number == m_commitCounter) {
            m_customizations = std::move(stored);
            m_error.reset();
            Q_EMIT changed();
        }
        co_return true;
    } catch (const DashboardConfigException &error) {
        if (self && number == m_commitCounter) {
            m_customizations = previous;
            m_error = error.message();
            Q_EMIT changed();
        }
        co_return false;
    }
}

QCoro::Task<bool> DashboardConfigViewModel::resetToSeed()
{
    const QPointer<DashboardConfigViewModel> self(this);
    const std::shared_ptr<DashboardConfigService> service = m_service;
    try {
        QCoro::Task<void> request = service->resetConfig();
        co_await std::move(request);
    } catch (const DashboardConfigException &error) {
        if (self) {
            m_error = error.message();
            Q_EMIT changed();
        }
        co_return false;
    }
    if (!self)
        co_return true;
    m_loaded = false;
    m_error.reset();
    Q_EMIT changed();
    QCoro::Task<void> reload = load(true);
    co_await std::move(reload);
    co_return true;
}

void DashboardConfigViewModel::reset()
{
    // Answers to what the previous team asked for are stale from here on.
    ++m_generation;
    ++m_commitCounter;
    m_loading = false;
    m_loaded = false;
    m_error.reset();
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
