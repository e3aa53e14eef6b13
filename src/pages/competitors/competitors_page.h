#pragma once

#include "models/work/competitor.h"
#include "services/work/competitor_service.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class PageFrame;
class PageSearchField;
class ElegantListControls;

// "/profile/competitors": the people, brands or candidates the assistant
// watches, a card each with its tracked channels, searched by name, handle,
// display name or label; added through the add-competitor dialog, removed
// with all their channels after asking, opened on their detail page.
class CompetitorsPage : public QWidget
{
    Q_OBJECT

public:
    CompetitorsPage(const PageContext &context, DioClient &client, QWidget *parent = nullptr);

    // The persons a trimmed, lower-cased query keeps, in the given order.
    static QList<CompetitorPerson> matching(const QList<CompetitorPerson> &persons, const QString &query);
    // Two columns from this available width on.
    static constexpr int kTwoColumnsFrom = 720;

    const QList<CompetitorPerson> &persons() const { return m_persons; }
    QList<CompetitorPerson> displayedPersons() const;
    bool isLoading() const { return m_loading; }
    // The read failed and no cards are shown.
    bool hasFailed() const { return m_failed; }
    int columns() const { return m_columns; }
    PageFrame *frame() const { return m_frame; }
    PageSearchField *search() const { return m_search; }

    // Reads the list again; of overlapping reads only the newest answer
    // is shown, so a slow earlier one never replaces it.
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
    QWidget *grid(const QList<CompetitorPerson> &shown);
    QWidget *card(const CompetitorPerson &person);
    void redraw();
    void takeRead();

    const PageContext &m_context;
    DioClient &m_client;
    CompetitorService m_service;
    Resource<QList<CompetitorPerson>> *m_read = nullptr;
    QList<CompetitorPerson> m_persons;
    bool m_loading = true;
    bool m_failed = false;
    int m_columns = 1;
    PageSearchField *m_search = nullptr;
    ElegantListControls *m_controls = nullptr;
    PageFrame *m_frame = nullptr;
    std::function<QCoro::Task<std::optional<bool>>()> m_showAdd;
};
