#pragma once

#include "config/routing/redirect_engine.h"
#include "config/routing/route_access.h"
#include "config/routing/route_tree.h"
#include "services/navigator.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class PageHost;
class PushResult;
class ShellFrame;

// Our router: one location stack over two page hosts (the window's root host,
// and the shell host inside the desktop shell frame). Redirects run
// synchronously before anything is built; every AuthState change re-runs them
// on the current location.
class AppRouter : public QObject, public Navigator
{
    Q_OBJECT

public:
    struct Setup
    {
        RouteTree routes;
        PageHost *rootHost = nullptr;
        RouteAccess *access = nullptr;
        std::function<ShellFrame *()> shellFactory;
        std::function<QWidget *(const QString &failedLocation)> notFoundFactory;
        std::function<void(const QString &line)> logLine; // the log file
    };

    explicit AppRouter(Setup setup, QObject *parent = nullptr);
    ~AppRouter() override;

    static QString initialLocation();

    void go(const QString &location, const QVariant &extra = {}) override;
    void push(const QString &location, const QVariant &extra = {}) override;
    QString currentLocation() const override;

    // The pushed page's result, given to pop(); empty when it was removed otherwise.
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {}) override;
    bool canPop() const override;
    void pop() override { popWith({}); }
    void popWith(const QVariant &result) override;
    QCoro::Task<QVariant> pushPage(std::function<QWidget *()> build, QString location) override;
    void popWhile(const std::function<bool(const QString &location)> &matches) override;

    QString currentPath() const;
    QWidget *currentPage() const;
    ShellFrame *shellFrame() const;
    bool showingNotFound() const;
    const RouteTree &routes() const { return m_setup.routes; }

    // Re-runs the redirects on the current location (AuthState changes).
    // Not guarded: after a sign-out the signed-in pages must go.
    void refresh();

    // Whether an unsaved-changes question of a page is open.
    bool isAskingToLeave() const { return m_askingToLeave; }

signals:
    void locationChanged(const QString &location);
    // Before any page of the new location is built, so state that belongs to
    // the old location (composer capabilities) is reset first.
    void navigatingTo(const QString &path);

private:
    struct Entry;

    RedirectContext redirectContext();
    std::optional<QString> checkFamily(const QString &family);
    QWidget *build(const RouteDef &route, const RouteState &state);
    void showTop(bool reverse, PageTransition transition);
    void ensureShellFrame();
    PageHost *hostFor(NavigatorId navigator);
    void discard(std::vector<std::unique_ptr<Entry>> entries);
    // Replaces the stack with the resolved location, asking no page.
    void navigate(const QString &location, const QVariant &extra);
    void apply(const Resolution &resolution);
    void removeTop(const QVariant &result);
    // Shows the entry on top of the stack and waits for its result.
    QCoro::Task<QVariant> pushEntry(std::unique_ptr<Entry> entry);
    // Pages of the stack that the resolved location would remove and that
    // want to ask first.
    QList<QPointer<QWidget>> guardsLostBy(const Resolution &resolution) const;
    // Asks the guards, then runs proceed when they let go (and the router lives).
    void askThen(QList<QPointer<QWidget>> guards, std::function<void()> proceed);
    QCoro::Task<void> confirmThen(QList<QPointer<QWidget>> guards, std::function<void()> proceed);

    Setup m_setup;
    std::vector<std::unique_ptr<Entry>> m_stack;
    QPointer<ShellFrame> m_shellFrame;
    bool m_denialScheduled = false;
    bool m_askingToLeave = false;
};
