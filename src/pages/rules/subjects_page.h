#pragma once

#include "models/subject.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QSet>

enum class ElegantTone;

// "/subjects": the things I watch for the user, sorted by name without
// regard to case, each with its category and aliases; a row with a
// canonical id or metadata opens on a tap to show how it was matched, and
// a member who may manage subjects stops watching one from its menu (asked
// first). New ones are asked for in the floating composer.
class SubjectsPage : public ListPage<Subject>
{
    Q_OBJECT

public:
    SubjectsPage(const PageContext &context, QWidget *parent = nullptr);

    static QString categoryLabel(const QString &category);
    static ElegantTone categoryTone(const QString &category);
    // The aliases joined with ", ", cut to 77 characters and "…" past 80.
    static QString aliasesPreview(const QStringList &aliases);
    // One (key, text) per metadata entry that is neither null nor blank.
    static QList<QPair<QString, QString>> metadataLines(const QJsonObject &metadata);
    static bool hasMore(const Subject &subject);
    static QString summaryOf(const QList<QJsonObject> &items);
    static QString composerSeed();

    QCoro::Task<void> stopWatching(Subject subject);

private:
    static Spec spec(SubjectsPage *page);
    static Rows rows(SubjectsPage *page, DioClient *http);
    QWidget *card(const Subject &subject);
    void openMenu(QWidget *anchor, const Subject &subject);
    // A loaded row as the assistant reads it.
    static QJsonObject forComposer(const Subject &subject);
    void askForSubject();
    bool mayManage() const;

    QSet<QString> m_expanded;
    int m_seenSubjects = 0;
};
