#pragma once

#include "models/screen_snapshot.h"
#include "models/social/social_update.h"
#include "widgets/page/list_page.h"

#include <QDate>
#include <memory>
#include <optional>

class QAction;
class QIcon;
class ScreenContextRegistrar;

Q_DECLARE_METATYPE(SocialUpdate)

// "/updates": the latest-updates feed, one platform tab at a time (picked
// in the menu behind the filter button), optionally for one day, twenty items a page from page 0 of the
// service's feed. A failed page shows the failure with Retry rather than an
// empty feed. A card opens "/updates/<id>?platform=<word>" with the item
// handed over, so it is drawn as loaded without asking again. The assistant
// is told the items loaded ("updates.list").
class UpdatesPage : public ListPage<SocialUpdate>
{
    Q_OBJECT

public:
    // The next page is asked once the user is this close to the end (px).
    static constexpr int kLoadMoreWithin = 200;

    explicit UpdatesPage(const PageContext &context, QWidget *parent = nullptr);
    ~UpdatesPage() override;

    const std::optional<QDate> &dateFilter() const { return *m_date; }
    // A day chosen or cleared starts the feed again from its first page.
    void setDateFilter(std::optional<QDate> date);
    QAction *dateAction() const { return m_dateAction; }
    QAction *platformAction() const { return m_platformAction; }
    // The platform menu under its button: one entry per tab, the one shown
    // marked; another tab starts the feed again from its first page.
    void openPlatformMenu();
    // What the assistant is told about the list ("12 All updates").
    QString summary() const;
    // One item as the assistant reads it: "id", "title", "platform",
    // "source" (when not empty), "date" and "relevance" (when rated).
    static QJsonObject serialize(const SocialUpdate &update);

protected:
    void openRow(const QString &id) override;

private:
    // The day lives in a holder the fetch shares: the list asks for its
    // first page while the base is still being built, before any member here.
    using DayHolder = std::shared_ptr<std::optional<QDate>>;
    UpdatesPage(const PageContext &context, DayHolder day, QWidget *dayBar, QWidget *parent);
    static Spec spec(UpdatesPage *page, const DayHolder &day, QWidget *dayBar);
    static Rows rows(DioClient &http, const DayHolder &day);
    static QWidget *card(const SocialUpdate &update);
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;
    QWidget *emptyState(const ListQuery &query) const;
    QCoro::Task<void> pickDate();
    void showDate();
    void buildDayBar();
    // The calendar, with the accent dot while a day is set.
    static QIcon dateIcon(bool dotted);

    DayHolder m_date;
    QAction *m_dateAction = nullptr;
    QAction *m_platformAction = nullptr;
    // Under the intro while a day is set: the day in a pill with its close.
    QWidget *m_dayBar = nullptr;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
