#pragma once

#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

// When a list page sends its rows to the composer again.
enum class ComposerRows {
    // Only when the rows are read anew (a reload, a search).
    OnReset,
    // Also when a further page of rows arrives.
    OnResetAndAppend,
    // Also when one row changes in place.
    OnEveryChange,
};

// Shares a list page's rows with the composer: an invisible view on the
// page whose items are the rows as `serialize` writes them, sent again as
// `when` says.
template<typename T>
ContextualListView *shareRowsWithComposer(ListPage<T> *page, ActiveScreenContext *holder,
    ContextualListView::Config config, std::function<QJsonObject(const T &)> serialize, ComposerRows when)
{
    auto *view = new ContextualListView(holder, std::move(config), page);
    view->setFixedSize(0, 0);
    const auto publish = [page, view, serialize = std::move(serialize)] {
        QList<QJsonObject> shown;
        for (const T &row : page->items())
            shown.append(serialize(row));
        view->setItems(shown);
    };
    QObject::connect(page->resource(), &PagedResourceBase::rowsReset, view, publish);
    if (when != ComposerRows::OnReset)
        QObject::connect(page->resource(), &PagedResourceBase::rowsAppended, view, publish);
    if (when == ComposerRows::OnEveryChange)
        QObject::connect(page->resource(), &PagedResourceBase::rowChanged, view, publish);
    return view;
}

// The rows told by kind for the composer: "2 Active, 1 Paused", each label
// once, in the order it first came.
inline QString countedLabels(const QStringList &labels)
{
    QStringList seen;
    QList<int> counts;
    for (const QString &label : labels) {
        const qsizetype at = seen.indexOf(label);
        if (at < 0) {
            seen.append(label);
            counts.append(1);
        } else {
            ++counts[at];
        }
    }
    QStringList parts;
    for (qsizetype i = 0; i < seen.size(); ++i)
        parts.append(QString::number(counts.at(i)) + u' ' + seen.at(i));
    return parts.join(QStringLiteral(", "));
}
