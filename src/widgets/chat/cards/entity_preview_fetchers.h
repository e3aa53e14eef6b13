#pragma once

#include "utils/link_classifier.h"
#include "widgets/chat/cards/entity_preview_source.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>

// The service calls behind entity link cards: one GET per record kind on
// the service's own host through the shared client, the id sent as one
// encoded path segment. Subjects, input streams, playbooks, calendar events
// and broadcasts are not fetched; their cards show the plain link.
namespace entity_previews {

// Registers a fetcher per fetched kind with EntityPreviewSource.
void installServiceFetchers();

// The path a kind's record is read from; none for a kind that is not
// fetched or an id that cannot name one path segment ("", ".", "..").
std::optional<QString> recordPath(LinkKind kind, const QString &id);

// What the card shows for a record; none when the record names nothing
// (a team member without a name).
std::optional<EntityPreview> previewFor(LinkKind kind, const QJsonObject &record, QDate today = QDate::currentDate());

// The one fetch: the record from the service, none when there is none.
// Throws what the request threw.
QCoro::Task<std::optional<EntityPreview>> fetch(LinkKind kind, QString id);

} // namespace entity_previews
