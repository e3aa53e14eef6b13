#include "services/auth/account_data_clearers.h"

#include "utils/process_wide.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <exception>

namespace {
QList<QPair<QString, AccountDataClearers::Clearer>> &registry()
{
    static QList<QPair<QString, AccountDataClearers::Clearer>> clearers;
    static const ProcessWide::Registrar reset("AccountDataClearers", [] { clearers.clear(); });
    return clearers;
}
} // namespace

void AccountDataClearers::add(const QString &name, Clearer clearer)
{
    for (auto &entry : registry()) {
        if (entry.first == name) {
            entry.second = std::move(clearer);
            return;
        }
    }
    registry().append({ name, std::move(clearer) });
}

void AccountDataClearers::remove(const QString &name)
{
    registry().removeIf([&](const auto &entry) { return entry.first == name; });
}

QCoro::Task<void> AccountDataClearers::runAll()
{
    // A copy: a clearer may register or remove others while it runs.
    const auto clearers = registry();
    for (const auto &[name, clearer] : clearers) {
        try {
            co_await clearer();
        } catch (const std::exception &e) {
            qDebug().noquote() << "[AuthService] Clearing " + name + " failed: " + QString::fromUtf8(e.what());
        } catch (...) {
            qDebug().noquote() << "[AuthService] Clearing " + name + " failed";
        }
    }
}

void AccountDataClearers::resetForTesting()
{
    registry().clear();
}
