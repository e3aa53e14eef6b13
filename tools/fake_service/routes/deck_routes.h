#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// Presentations behind "/documents/deck/:id": the stored document, its
// page, and the saves. Tests reach in to save a newer version behind the
// client's back.
struct DeckStore
{
    struct Deck
    {
        QString title;
        QJsonObject docJson;
        QList<QJsonObject> versions; // earlier documents, oldest first
    };
    QHash<QString, Deck> decks;
    int saves = 0;
    int reverts = 0;
    int exports = 0;
    QString lastExportQuery;

    QString hashOf(const QString &id) const;
    void changeBehindTheClient(const QString &id, const QJsonObject &docJson);
};

// Seeds "deck-spring-pitch" and registers its page, save, versions, revert
// and export routes. Failure switches are the service's faults on these paths.
std::shared_ptr<DeckStore> installDeckRoutes(FakeService &service);
} // namespace fake
