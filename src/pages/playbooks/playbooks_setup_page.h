#pragma once

#include "repositories/note_repository.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class DioClient;
class ElegantListControls;
class PageFrame;
class PageSearchField;
template<typename T> class DetailPage;

// "/profile/playbooks": the standing preferences I follow, one collapsible
// section per line of work, each entry edited in place or removed (asked
// first). New ones are told to me in the floating composer; the library of
// ready-made ones is a link away.
class PlaybooksSetupPage : public QWidget
{
    Q_OBJECT

public:
    using Entries = QList<PlaybookNoteEntry>;

    explicit PlaybooksSetupPage(const PageContext &context, QWidget *parent = nullptr);

    // The category keys in their fixed order; the last is the general one.
    static const QStringList &categoryKeys();
    static QString sectionTitle(const QString &key);
    static QString bucketFor(const PlaybookNoteEntry &entry);
    static QString platformLabel(const QString &word);
    static QString subjectLabel(const PlaybookNoteEntry &entry);
    // "5 Mar 2026", from the date's own fields.
    static QString formatDate(const QDateTime &date);
    // Empty when neither date is set.
    static QString validityLine(const std::optional<QDateTime> &from, const std::optional<QDateTime> &until);
    static QString composerSeed() { return QStringLiteral("I have a playbook: "); }

    Resource<Entries> *notes() const { return m_notes; }
    PageFrame *frame() const;
    DetailPage<Entries> *view() const { return m_view; }
    PageSearchField *searchField() const { return m_search; }
    ElegantListControls *filterHeader() const { return m_controls; }
    // The shown entries of a category, for the search and the filter.
    Entries visibleEntries(const QString &key) const;
    bool isFiltering() const;
    bool isSectionOpen(const QString &key) const;
    const QSet<QString> &expandedKeys() const { return m_expanded; }
    std::optional<QString> categoryFilter() const { return m_filter; }
    void setCategoryFilter(std::optional<QString> key);
    void toggleSection(const QString &key);

    // The entry in edit mode and the text being edited.
    const std::optional<QString> &editingId() const { return m_editingId; }
    const QString &editText() const { return m_editText; }
    void setEditText(const QString &text) { m_editText = text; }
    const std::optional<QString> &savingId() const { return m_savingId; }
    void startEditing(const QString &noteId);
    void cancelEditing();
    QCoro::Task<void> saveEdit(QString noteId);
    QCoro::Task<void> deleteEntry(QString noteId);

    void openLibrary();
    void summonAddRule();

private:
    static QCoro::Task<Entries> fetch(DioClient *client);
    std::optional<PlaybookNoteEntry> entry(const QString &noteId) const;
    void replaceEntries(Entries entries);
    void settled();
    QList<KeyedColumn::Entry> content() const;
    QWidget *section(const QString &key, const Entries &entries);
    QWidget *entryRow(const PlaybookNoteEntry &entry);
    QWidget *editField(const PlaybookNoteEntry &entry);
    QByteArray fingerprint(const QString &key, const Entries &entries) const;
    void openMenu(QWidget *anchor, const QString &noteId);
    void relabelFilter();
    void redraw();

    const PageContext &m_context;
    DetailPage<Entries> *m_view = nullptr;
    Resource<Entries> *m_notes = nullptr;
    PageSearchField *m_search = nullptr;
    ElegantListControls *m_controls = nullptr;
    QSet<QString> m_expanded;
    bool m_openedFirst = false;
    std::optional<QString> m_filter;
    std::optional<QString> m_editingId;
    QString m_editText;
    std::optional<QString> m_savingId;
};
