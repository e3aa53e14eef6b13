#pragma once

#include "models/work/competitor.h"
#include "services/work/competitor_service.h"
#include "theme/ui/keyed_column.h"
#include "theme/ui/page_search_field.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// "/profile/competitors": the people, brands or candidates the assistant
// watches, a card each with its tracked channels, searched by name, handle,
// display name or label; added through the add-competitor dialog, removed
// with all their channels after asking, opened on their detail page.
class CompetitorsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CompetitorsPage(const PageContext &context, QWidget *parent = nullptr);

    // The persons a trimmed, lower-cased query keeps, in the given order.
    static QList<CompetitorPerson> matching(const QList<CompetitorPerson> &persons, const QString &query);
    // Two columns from this available width on.
    static constexpr int kTwoColumnsFrom = 720;

    // The persons shown (before the search), in the service's order.
    const QList<CompetitorPerson> &persons() const { return m_persons; }
    QList<CompetitorPerson> displayedPersons() const;
    bool isLoading() const;
    // The read failed and no cards are shown.
    bool hasFailed() const;
    int columns() const { return m_columns; }
    DetailPage<QList<CompetitorPerson>> *view() const { return m_view; }
    PageFrame *frame() const { return m_view->frame(); }
    // The toolbar's search field (none while the toolbar is not shown).
    PageSearchField *search() const { return m_search; }

    // Reads the list again behind the spinner; of overlapping reads only
    // the newest answer is shown, so a slow earlier one never replaces it.
    void load();
    // Opens the dialog; a true answer reads the list again.
    QCoro::Task<void> add();
    QCoro::Task<void> remove(CompetitorPerson person);
    void openDetail(const CompetitorPerson &person);

    // How the dialog is shown; the modal host unless set (tests answer it).
    void setShowAddDialog(std::function<QCoro::Task<std::optional<bool>>()> show) { m_showAdd = std::move(show); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<KeyedColumn::Entry> content() const;
    QWidget *toolbar();
    QWidget *emptyState();
    QWidget *grid(const QList<CompetitorPerson> &shown);
    QWidget *card(const CompetitorPerson &person);
    // Shows this list at once, as if it had been read.
    void showPersons(QList<CompetitorPerson> persons);

    const PageContext &m_context;
    // What the cards were drawn from last; kept while a read runs.
    QList<CompetitorPerson> m_persons;
    QString m_query;
    int m_columns = 1;
    QPointer<PageSearchField> m_search;
    DetailPage<QList<CompetitorPerson>> *m_view = nullptr;
    std::function<QCoro::Task<std::optional<bool>>()> m_showAdd;
};
