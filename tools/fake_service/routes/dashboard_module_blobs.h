#pragma once

#include <QJsonObject>
#include <QStringList>

namespace fake {

// The data the service computes for each dashboard module a typed provider
// reads, as one workspace would see it on a busy morning: what the module
// stream sends as a module's "data". Keyed by module id.
QJsonObject dashboardModuleBlobs();
QStringList dashboardModuleIds();

} // namespace fake
