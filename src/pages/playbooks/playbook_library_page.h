#pragma once

#include "models/playbook_library_entry.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ElegantListControls;
class PageFrame;
class PageSearchField;
#include "theme/ui/pull_to_refresh.h"

// "/profile/playbooks/library": the ready-made playbooks as a grid of cards,
// searched by title and line of work and filtered by line of work; a card
// adds its playbook in one click ("Add") or opens it to be read in full.
class PlaybookLibraryPage : public QWidget
{
    Q_OBJECT

public:
    using Entries = QList<PlaybookLibraryEntry>;

    explicit PlaybookLibraryPage(const PageContext &context, QWidget *parent = nullptr);

    Resource<Entries> *library() const { return m_library; }
    PageFrame *frame() const { return m_frame; }
    PageSearchField *searchField() const { return m_search; }
    ElegantListControls *controls() const { return m_controls; }
    // The lines of work in order of first appearance, "" (Other) last.
    QStringList verticalOrder() const;
    QString verticalFilterLabel() const;
    // The filter menu's rows, the current choice marked.
    QList<ElegantPopupItem<QString>> filterOptions() const;
    void setVerticalFilter(std::optional<QString> vertical);
    Entries filteredEntries() const;
    const std::optional<QString> &importingTag() const { return m_importing; }
    int columns() const { return m_columns; }

    QCoro::Task<void> importEntry(QString tag);
    // Opens the read page and reloads when it says the playbook was added.
    QCoro::Task<void> openReadView(QString tag);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<Entries> fetch();
    bool matchesSearch(const PlaybookLibraryEntry &entry) const;
    QList<KeyedColumn::Entry> content() const;
    QWidget *grid(const Entries &entries);
    QWidget *card(const PlaybookLibraryEntry &entry);
    QWidget *addAffordance(const PlaybookLibraryEntry &entry);
    void relabelFilter();
    void settled();
    // The pull on the frame's scroll area and the grid's columns.
    void followLayout();

    const PageContext &m_context;
    Resource<Entries> *m_library = nullptr;
    PageFrame *m_frame = nullptr;
    PageSearchField *m_search = nullptr;
    ElegantListControls *m_controls = nullptr;
    QPointer<PullToRefresh> m_pull;
    std::optional<QString> m_filter;
    std::optional<QString> m_importing;
    int m_columns = 1;
};
