#pragma once

#include "widgets/page/list_page.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// The sources the user tracks for one type (news feeds, or Twitter, YouTube,
// Facebook, Instagram or Reddit accounts): one card each with Remove, "Add"
// opening the form and reloading after a saved tracker, and a Facebook page
// or Instagram account opening its tracked page with its posts.
class TrackerListPage : public ListPage<QJsonObject>
{
    Q_OBJECT
public:
    TrackerListPage(const PageContext &context, QString type, QWidget *parent = nullptr);

    // "Youtube Tracker": the word's first character upper-cased, the rest as it is.
    static QString titleFor(const QString &type);
    // "id", else "_id", as text; "" when neither.
    static QString itemId(const QJsonObject &item);
    // "name", "screen_name", "title", "feedName", else "this item".
    static QString itemName(const QJsonObject &item);

    const QString &type() const { return m_type; }
    // The add form, pushed for its result; true reloads from page 1.
    QCoro::Task<void> add();
    // Asked first; a removal reloads from page 1, a failure keeps the row.
    QCoro::Task<void> remove(QJsonObject item);
    // Facebook and Instagram only: the tracked page with its posts.
    void open(const QJsonObject &item);

private:
    static Spec specFor(const QString &type);
    static Rows rowsFor(TrackerListPage *page, const QString &type);

    QString m_type;
};
