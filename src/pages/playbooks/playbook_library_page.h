#pragma once

#include "models/playbook_library_entry.h"
#include "theme/ui/elegant_popup_menu.h"
#include "widgets/page/list_page.h"

#include <optional>

class ElegantListControls;
class PageSearchField;

// "/profile/playbooks/library": the ready-made playbooks as a grid of cards,
// searched by title and line of work and filtered by line of work; a card
// adds its playbook in one click ("Add") or opens it to be read in full.
class PlaybookLibraryPage : public ListPage<PlaybookLibraryEntry>
{
    Q_OBJECT

public:
    using Entries = QList<PlaybookLibraryEntry>;

    explicit PlaybookLibraryPage(const PageContext &context, QWidget *parent = nullptr);

    // The search field and the filter menu, shown once the library has entries.
    ElegantListControls *controls() const { return m_controls; }
    PageSearchField *librarySearch() const { return m_search; }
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
    QList<KeyedColumn::Entry> rowEntries() const override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Controls
    {
        PageSearchField *search = nullptr;
        ElegantListControls *controls = nullptr;
    };
    PlaybookLibraryPage(const PageContext &context, Controls controls, QWidget *parent);
    static Spec spec(const Controls &controls);
    static Rows rows(PlaybookLibraryPage *page, DioClient &http);
    static Controls makeControls();
    bool shownFor(const PlaybookLibraryEntry &entry, const ListQuery &query) const;
    QWidget *grid(const Entries &entries);
    QWidget *card(const PlaybookLibraryEntry &entry);
    QWidget *addAffordance(const PlaybookLibraryEntry &entry);
    void relabelFilter();
    void settled();
    // The grid's columns follow the window's layout.
    void followLayout();

    PageSearchField *m_search = nullptr;
    ElegantListControls *m_controls = nullptr;
    std::optional<QString> m_filter;
    std::optional<QString> m_importing;
    int m_columns = 1;
};
