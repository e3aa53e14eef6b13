#pragma once

#include "theme/ui/keyed_column.h"
#include "theme/ui/page_frame.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ResourceBase;
struct ResourceError;
enum class ResourceState;

// How a resource that has nothing ready to show stands in a column.
struct ResourceStateLook
{
    // While it loads; placeholder bars when unset.
    std::function<QWidget *()> skeleton;
    // An answer with nothing in it; a plain card when unset.
    std::function<QWidget *()> empty;
    PageFailureWords failure;
    // A record the service says is not there (404).
    std::optional<PageFailureWords> notFound;
    // What the empty card is drawn from, when it can differ from one empty
    // answer to the next: a changed print builds it again.
    std::function<QByteArray()> emptyPrint;
};

// The rows standing for the resource's state, keyed "<prefix>state:…": its
// placeholder, its failure with Retry (or the words' own action), its empty
// card; no rows while it is idle, none at all (nullopt) while it is ready and
// its content shows. A null resource counts as ready.
std::optional<QList<KeyedColumn::Entry>> resourceStateRows(
    ResourceBase *resource, const ResourceStateLook &look, const QString &prefix = {});

// The same rows for a state a model of the page's own tells (a view model
// the window keeps, say) in place of a resource's: retry reads it again.
std::optional<QList<KeyedColumn::Entry>> stateRows(ResourceState state, const std::optional<ResourceError> &failed,
    const ResourceStateLook &look, std::function<void()> retry, const QString &prefix = {});
