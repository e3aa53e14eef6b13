#pragma once

#include "models/screen_snapshot.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ActiveScreenContext;
class ScreenContextRegistry;

// Registers a list or hub page's own snapshot with the holder after the
// page's first frame, for the page's route, and clears it when the page goes
// (only if the page still holds it: a newer page's builder stays). A builder
// that throws costs the snapshot, never the conversation.
class ScreenContextRegistrar
{
public:
    using Builder = std::function<std::optional<ScreenSnapshot>()>;

    ScreenContextRegistrar(QWidget *page, ActiveScreenContext *holder, Builder buildScreenSnapshot, QString routePath);
    ~ScreenContextRegistrar();
    ScreenContextRegistrar(const ScreenContextRegistrar &) = delete;
    ScreenContextRegistrar &operator=(const ScreenContextRegistrar &) = delete;

private:
    QPointer<QWidget> m_page;
    QPointer<ActiveScreenContext> m_holder;
};

// Tells the composer which record a detail page shows, so a conversation
// started there begins with it. Owned by the page; declare it as the page's
// last member so it goes first, before the data its serializer reads.
class SingleEntityScreenContext
{
public:
    struct Config
    {
        QString moduleId; // "<kind>.detail"
        std::optional<QString> title; // else "This <kind>"
        // The record as the assistant reads it; nothing while it is loading.
        std::function<std::optional<QJsonObject>()> serialize;
    };

    // Registers after the first frame, for routePath only.
    SingleEntityScreenContext(QWidget *page, ActiveScreenContext *holder, Config config, QString routePath);
    ~SingleEntityScreenContext();
    SingleEntityScreenContext(const SingleEntityScreenContext &) = delete;
    SingleEntityScreenContext &operator=(const SingleEntityScreenContext &) = delete;

    static std::optional<ScreenSnapshot> build(const Config &config, const QDateTime &now);
    // "tasks.detail" → "This task", "contact_lists.detail" → "This contact list".
    static QString defaultTitle(const QString &moduleId);
    // The envelope's "id" as text; a number without a fraction in decimal.
    // Anything else (an object, a bool, null) gives none.
    static std::optional<QString> targetIdOf(const QJsonObject &envelope);

private:
    ScreenContextRegistrar m_registrar;
};

// A list page's items as the composer sends them: registered for every
// route, again on each new set of items, and cleared when the view goes.
class ContextualListView : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        QString moduleId; // "notes.list"
        QString title; // "Notes"
        QString envelopeKey; // "notes"
        QString emptySummary; // "No notes yet."
        std::function<QString(const QList<QJsonObject> &)> summaryBuilder;
    };

    ContextualListView(ActiveScreenContext *holder, Config config, QWidget *parent = nullptr);
    ~ContextualListView() override;

    // The configuration replaced: the items as shown, serialized.
    void setItems(QList<QJsonObject> items);
    static std::optional<ScreenSnapshot> build(
        const Config &config, const QList<QJsonObject> &items, const QDateTime &now);
    // The same over records, each serialized as the assistant reads it.
    template<typename T, typename Serialize>
    static std::optional<ScreenSnapshot> buildFrom(
        const Config &config, const QList<T> &records, Serialize serialize, const QDateTime &now)
    {
        QList<QJsonObject> items;
        items.reserve(records.size());
        for (const T &record : records)
            items.append(serialize(record));
        return build(config, items, now);
    }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void registerBuilder();

    QPointer<ActiveScreenContext> m_holder;
    Config m_config;
    QList<QJsonObject> m_items;
};

// A dashboard tile's contribution to the dashboard's snapshot.
class ScreenContextScope : public QWidget
{
    Q_OBJECT

public:
    struct Tile
    {
        QString id;
        QString title;
        qint64 previewItems = 0;
        QJsonValue previewRemainder; // a number, else 0
        QString subtitle;
        QJsonValue metadata; // an object, else {}
    };

    ScreenContextScope(ScreenContextRegistry *registry, Tile tile, QWidget *parent = nullptr);
    ~ScreenContextScope() override;
    void setTile(Tile tile);

    static ScreenSnapshotModule moduleFor(const Tile &tile);

private:
    ScreenContextRegistry *m_registry;
    Tile m_tile;
};

// Starts a conversation about adding a goal: the goals page's snapshot with
// the intent "add_goal", and a prepared opening line left in the composer
// for the user to finish, on "/conversation/new" above the current page.
class ScreenContextDeeplinkButton
{
public:
    using SnapshotBuilder
        = std::function<std::optional<ScreenSnapshot>(std::optional<ScreenIntent>, std::optional<QString>)>;

    static QString addGoalOpening(); // "I'd like to add a goal — "
    // A builder that throws costs the snapshot, never the conversation.
    static void summon(const SnapshotBuilder &buildSnapshot);
};
