#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>

class QVBoxLayout;

// The compact layout's navigation drawer: the edition's logo, the pages the
// user may open, contact, the legal links on the public website, and Logout.
class AppDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 304;
    static constexpr int kHeaderHeight = 140;

    struct Tile
    {
        QString label;
        QString icon; // asset name under assets/icons/
        QString route;
    };

    // What the drawer calls out to; each but the sign-out defaults to the
    // real one. Without a sign-out, "Sign out" fails as a sign-out would.
    struct Services
    {
        std::function<QCoro::Task<void>(QString reason)> signOut;
        std::function<bool(const QUrl &)> openUrl;
        std::function<bool(const QString &route)> canAccess;
        std::function<QString()> homeRoute;
    };

    explicit AppDrawer(QWidget *parent = nullptr);
    AppDrawer(Services services, QWidget *parent);

    // The "NAVIGATION" tiles for the current user, in order.
    QList<Tile> navigationTiles() const;
    // Re-reads access and home (the drawer is built once, opened many times).
    void refresh();

    // What a tap on each entry does.
    void tapTile(const QString &route);
    void tapExternal(const QString &path);
    QCoro::Task<void> logout();

    // The legal pages' address on the public website.
    static QUrl websiteUrl(const QString &path);
    static std::chrono::milliseconds navigateDelay();
    static void setNavigateDelayForTesting(std::chrono::milliseconds delay);

signals:
    void closeRequested();
    void logoutFinished(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();

    Services m_services;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_content = nullptr;
};
