#pragma once

#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QList>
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
