#pragma once

#include "models/playbook_library_entry.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class PageFrame;
#include "theme/ui/pull_to_refresh.h"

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

    Resource<LibraryPlaybookDetail> *detail() const { return m_detail; }
    PageFrame *frame() const { return m_frame; }
    QString title() const;
    QString verticalLabel() const;
    bool isImported() const { return m_imported; }
    bool isImporting() const { return m_importing; }

    QCoro::Task<void> importPlaybook();
    // Back to the library with the imported flag as the page's result.
    void back();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<KeyedColumn::Entry> content() const;
    QWidget *body(const LibraryPlaybookDetail &detail);
    QWidget *addAffordance();
    void followLayout();

    const PageContext &m_context;
    QString m_tag;
    std::optional<PlaybookLibraryEntry> m_entry;
    Resource<LibraryPlaybookDetail> *m_detail = nullptr;
    PageFrame *m_frame = nullptr;
    QPointer<PullToRefresh> m_pull;
    bool m_imported = false;
    bool m_importing = false;
};
