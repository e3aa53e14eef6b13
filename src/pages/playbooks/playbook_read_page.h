#pragma once

#include "models/playbook_library_entry.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_context.h"

#include <QWidget>
#include <optional>

class PageFrame;

// "/profile/playbooks/library/:tag": one library playbook in full, in its
// chapters, with its line of work and "Add to my playbooks". Its back
// control hands the library whether the playbook is now the user's.
class PlaybookReadPage : public QWidget
{
    Q_OBJECT

public:
    // The entry is the library card's, when the page was opened from one.
    PlaybookReadPage(
        const PageContext &context, QString tag, std::optional<PlaybookLibraryEntry> entry, QWidget *parent = nullptr);

    DetailPage<LibraryPlaybookDetail> *view() const { return m_view; }
    Resource<LibraryPlaybookDetail> *detail() const { return m_view->resource(); }
    PageFrame *frame() const { return m_view->frame(); }
    QString title() const;
    QString verticalLabel() const;
    bool isImported() const { return m_imported; }
    bool isImporting() const { return m_importing; }

    QCoro::Task<void> importPlaybook();
    // Back to the library with the imported flag as the page's result.
    void back();

    // The page's title: the playbook's own, else the library card's, else
    // "Playbook".
    static QString titleFor(const LibraryPlaybookDetail *detail, const QString &entryTitle);

private:
    QList<KeyedColumn::Entry> sections(const LibraryPlaybookDetail &detail) const;
    QWidget *body(const LibraryPlaybookDetail &detail);
    QWidget *addAffordance();

    const PageContext &m_context;
    QString m_tag;
    std::optional<PlaybookLibraryEntry> m_entry;
    DetailPage<LibraryPlaybookDetail> *m_view = nullptr;
    bool m_imported = false;
    bool m_importing = false;
};
