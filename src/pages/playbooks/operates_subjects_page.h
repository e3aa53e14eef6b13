#pragma once

#include "models/subject.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <optional>

class PageFrame;
class ScopeContextViewModel;
class SectionsPage;

// "/profile/operates-subjects", "What you run": the things the user runs,
// grouped by category, each renamed in place or removed (asked first), new
// ones added by name or, for constituencies, picked from the catalogue. The
// list is the shared scope holder's, so every focus picker sees a change.
class OperatesSubjectsPage : public QWidget
{
    Q_OBJECT

public:
    using Groups = QList<QPair<QString, QList<Subject>>>;

    OperatesSubjectsPage(const PageContext &context, ScopeContextViewModel &scope, QWidget *parent = nullptr);

    static QString categorySingular(const QString &category);
    static QString categoryGroupLabel(const QString &category);
    static bool isCanonicalCategory(const QString &category);
    // By name without regard to case, code unit by code unit.
    static QList<Subject> alphabetical(QList<Subject> subjects);
    // Groups by the category as stored, in the order each first occurs.
    static Groups groupByCategory(const QList<Subject> &sorted);

    bool isLoading() const;
    QAction *reloadAction() const { return m_reload; }
    PageFrame *frame() const;

    // Opens the dialog for the category ("ORGANIZATION" for none) and, when
    // it adds one, says so and reads the list again.
    QCoro::Task<void> openAddFlow(std::optional<QString> category);
    QCoro::Task<void> renameSubject(Subject subject, QString text);
    QCoro::Task<void> removeSubject(Subject subject);

private:
    // The holder's read the page starts; until it answers the list shows
    // its placeholder and Reload waits.
    QCoro::Task<void> readFirst();
    QCoro::Task<void> readAgain();
    QList<KeyedColumn::Entry> rows(const QList<Subject> &subjects);

    const PageContext &m_context;
    QPointer<ScopeContextViewModel> m_scope;
    SectionsPage *m_page = nullptr;
    bool m_firstReadRunning = true;
    QAction *m_reload = nullptr;
};
