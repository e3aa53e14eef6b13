#pragma once

#include "models/memory_inventory.h"
#include "widgets/page/list_page.h"

// One line of the memory page: a section's heading, or one of its notes.
struct MemoryEntry
{
    enum class Kind { Heading, Caught, Rule, Brief };
    Kind kind = Kind::Heading;
    // The reply's section word ("pendingReview", "playbook", ...).
    QString section;
    MemoryNote note;
};

// "/profile/memory": what the assistant keeps about the user's business, in
// four sections (caught from chat, the rules it keeps, topic and daily
// briefs), searched on the service. A caught memory opens the review sheet,
// a rule the sheet that edits or forgets it, a brief a sheet to read; the
// page reads again, with the search typed, when a sheet changed something.
class MemoryPage : public ListPage<MemoryEntry>
{
    Q_OBJECT

public:
    explicit MemoryPage(const PageContext &context, QWidget *parent = nullptr);

    // The sections with notes, each after its heading, in the page's order.
    static QList<MemoryEntry> entriesOf(const MemoryInventory &inventory);
    // Every run of white space, line breaks too, as one blank.
    static QString oneLine(const QString &content);

    QCoro::Task<void> openEntry(MemoryEntry entry);

private:
    static Spec spec();
    static Rows rows(MemoryPage *page, DioClient *http);
    QWidget *rowOf(const MemoryEntry &entry);
};
