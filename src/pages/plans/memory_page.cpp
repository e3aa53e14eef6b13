#include "pages/plans/memory_page.h"

#include "pages/plans/plan_pieces.h"
#include "services/http/dio_client.h"
#include "services/reports/mentions_dossier_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/dashboard/sections/review_sheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
namespace memory_page {

struct SectionLook
{
    MemoryEntry::Kind kind;
    const char *section;
    const char *title;
    const char *subtitle;
};

constexpr SectionLook kSections[] = {
    { MemoryEntry::Kind::Caught, "pendingReview", "Caught from chat",
        "Things I overheard. Confirm to keep or discard." },
    { MemoryEntry::Kind::Rule, "playbook", "Rules I keep", "Operating rules, preferences, and facts you've told me." },
    { MemoryEntry::Kind::Brief, "topicBriefs", "Topic briefs", "My daily read on the concerns you've set up." },
    { MemoryEntry::Kind::Brief, "dailyBriefs", "Daily briefs", "My daily read on the things you watch." },
};

const SectionLook *lookOf(const QString &section)
{
    for (const SectionLook &look : kSections)
        if (section == QLatin1String(look.section))
            return &look;
    return nullptr;
}

const MemorySection &sectionOf(const MemoryInventory &inventory, const QString &section)
{
    if (section == QLatin1String("pendingReview"))
        return inventory.pendingReview;
    if (section == QLatin1String("playbook"))
        return inventory.playbook;
    if (section == QLatin1String("topicBriefs"))
        return inventory.topicBriefs;
    return inventory.dailyBriefs;
}

QCoro::Task<PaginatedResponse<MemoryEntry>> fetchMemory(DioClient *http, QString search)
{
    MemoryApi api(*http);
    const MemoryInventory inventory = co_await api.getInventory(std::move(search));
    PaginatedResponse<MemoryEntry> page;
    page.items = MemoryPage::entriesOf(inventory);
    const auto count = static_cast<qint64>(page.items.size());
    page.pagination = PaginationMeta { 1, count, count, 1, false, false };
    co_return page;
}

// The sheet of one rule: its title and text to change, Forget (asked
// first) and Save; a failure stays in the sheet, a success closes it with
// true. The sheet cannot be closed while a request runs.
class RuleSheet : public QWidget
{
public:
    RuleSheet(MemoryNote note, DioClient &http, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_note(std::move(note))
        , m_http(http)
    {
        setObjectName(QStringLiteral("ruleSheet"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        const auto label = [](const QString &text) {
            return kit::text(
                TextRole::LabelMedium, text, [] { return AppTheme::txtSecondary(); }, 500);
        };
        column->addWidget(label(QStringLiteral("Title")));
        m_title = new ElegantTextField;
        m_title->setObjectName(QStringLiteral("ruleTitle"));
        m_title->setText(m_note.title);
        column->addWidget(m_title);
        column->addWidget(label(QStringLiteral("What I should keep in mind")));
        ElegantTextFieldOptions content;
        content.minLines = 3;
        content.maxLines = 12;
        m_content = new ElegantTextField(content);
        m_content->setObjectName(QStringLiteral("ruleContent"));
        m_content->setText(m_note.content);
        column->addWidget(m_content);
        m_error = kit::text(
            TextRole::LabelMedium, {}, [] { return AppTheme::warningClr(); }, 500);
        m_error->setObjectName(QStringLiteral("ruleError"));
        m_error->setWordWrap(true);
        m_error->hide();
        column->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        m_forget = new TextActionButton(
            QStringLiteral("Forget"), [this] { detachTask(forget(), this, "forgetting a rule"); });
        m_forget->setObjectName(QStringLiteral("ruleForget"));
        m_save = new CleanButton(
            QStringLiteral("Save"), CleanButtonVariant::Primary, [this] { detachTask(save(), this, "saving a rule"); });
        m_save->setObjectName(QStringLiteral("ruleSave"));
        buttons->addWidget(m_forget);
        buttons->addStretch(1);
        buttons->addWidget(m_save);
        column->addLayout(buttons);
    }

    bool isBusy() const { return m_busy; }

    QCoro::Task<void> save()
    {
        if (m_busy)
            co_return;
        QPointer<RuleSheet> self(this);
        setBusy(true, std::nullopt);
        bool saved = true;
        try {
            MemoryApi api(m_http);
            const QString contentText = m_content->text().trimmed();
            const QString titleText = m_title->text().trimmed();
            co_await api.updatePlaybook(m_note.id, contentText, titleText);
        } catch (...) {
            qWarning().noquote() << "Saving a rule failed:" << exceptionText(std::current_exception());
            saved = false;
        }
        if (!self)
            co_return;
        finish(saved, QStringLiteral("I couldn't save your edits — try again?"));
    }

    QCoro::Task<void> forget()
    {
        if (m_busy)
            co_return;
        QPointer<RuleSheet> self(this);
        const QString titleText = QStringLiteral("Forget this rule?");
        const QString body
            = QStringLiteral("I'll stop following it. You can add it again later if you change your mind.");
        const QString confirmLabel = QStringLiteral("Forget it");
        const bool confirmed = co_await confirmDestructive(this, titleText, body, confirmLabel);
        if (!self || !confirmed || m_busy)
            co_return;
        setBusy(true, std::nullopt);
        bool forgotten = true;
        try {
            MemoryApi api(m_http);
            co_await api.deleteNote(m_note.id);
        } catch (...) {
            qWarning().noquote() << "Forgetting a rule failed:" << exceptionText(std::current_exception());
            forgotten = false;
        }
        if (!self)
            co_return;
        finish(forgotten, QStringLiteral("I couldn't forget it just now — try again?"));
    }

private:
    void finish(bool done, const QString &failure)
    {
        setBusy(false, done ? std::nullopt : std::optional(failure));
        if (done)
            closeModal(this, QVariant(true));
    }

    void setBusy(bool busy, const std::optional<QString> &error)
    {
        m_busy = busy;
        m_save->setLoading(busy);
        m_forget->setOnPressed(
            busy ? std::function<void()> {} : [this] { detachTask(forget(), this, "forgetting a rule"); });
        m_error->setText(error.value_or(QString()));
        m_error->setVisible(error.has_value());
    }

    MemoryNote m_note;
    DioClient &m_http;
    ElegantTextField *m_title = nullptr;
    ElegantTextField *m_content = nullptr;
    ElegantLabel *m_error = nullptr;
    TextActionButton *m_forget = nullptr;
    CleanButton *m_save = nullptr;
    bool m_busy = false;
};

QWidget *briefSheet(const MemoryNote &note)
{
    auto [box, column] = kit::columnBox(QStringLiteral("briefSheet"), { 0, 0, 0, 0 }, 16);
    ElegantLabel *content = kit::text(TextRole::BodyMedium, note.content);
    content->setWordWrap(true);
    column->addWidget(content);
    ElegantLabel *hint = kit::text(TextRole::BodySmall,
        QStringLiteral("Briefs refresh nightly. To correct something here, tell me as a rule and I'll honor it next "
                       "time."),
        [] { return AppTheme::txtSecondary(); });
    hint->setItalic(true);
    hint->setWordWrap(true);
    column->addWidget(hint);
    return box;
}

QWidget *memorySkeleton()
{
    auto *card = new ElegantCard;
    auto *box = new QWidget;
    box->setFixedHeight(56);
    card->contentLayout()->addWidget(box);
    return card;
}

} // namespace memory_page
} // namespace

using namespace memory_page;

MemoryPage::MemoryPage(const PageContext &context, QWidget *parent)
    : ListPage<MemoryEntry>(context, spec(), rows(this, &context.http), parent)
{
    setObjectName(QStringLiteral("memoryPage"));
}

ListPageBase::Spec MemoryPage::spec()
{
    Spec made = planpieces::listSpec(
        QStringLiteral("Memory"), QStringLiteral("I could not load your memory just now."), 3, &memorySkeleton);
    made.searchHint = QStringLiteral("Search your memory");
    made.maxWidth = 1280;
    made.empty = [](const ListQuery &query) -> QWidget * {
        if (!query.search.isEmpty())
            return planpieces::noMatchLine(QStringLiteral("memoryNoMatch"));
        auto *box = new QWidget;
        auto *holder = new QVBoxLayout(box);
        holder->setContentsMargins(0, 0, 0, 0);
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("memoryEmpty"));
        holder->addWidget(card);
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodyLarge, QStringLiteral("I haven't gathered much yet."), {}, 600));
        ElegantLabel *text = kit::text(TextRole::BodyMedium,
            QStringLiteral("As you chat with me and I watch your subjects, this will fill up."),
            [] { return AppTheme::txtSecondary(); });
        text->setWordWrap(true);
        card->contentLayout()->addWidget(text);
        return box;
    };
    return made;
}

ListPage<MemoryEntry>::Rows MemoryPage::rows(MemoryPage *page, DioClient *http)
{
    Rows made;
    made.fetch = [http](PaginationParams, ListQuery query) { return fetchMemory(http, query.search); };
    made.pageSize = 1000;
    made.id = [](const MemoryEntry &entry) {
        return entry.kind == MemoryEntry::Kind::Heading ? QStringLiteral("section:") + entry.section
                                                        : entry.section + QLatin1Char(':') + entry.note.id;
    };
    made.fingerprint
        = [](const MemoryEntry &entry) { return (entry.note.title + QChar(0x1f) + entry.note.content).toUtf8(); };
    made.row = [page](const MemoryEntry &entry, ListRowState) { return page->rowOf(entry); };
    return made;
}

QList<MemoryEntry> MemoryPage::entriesOf(const MemoryInventory &inventory)
{
    QList<MemoryEntry> entries;
    for (const SectionLook &look : kSections) {
        const QString section = QString::fromLatin1(look.section);
        const MemorySection &notes = sectionOf(inventory, section);
        if (notes.items.isEmpty())
            continue;
        entries.append(MemoryEntry { MemoryEntry::Kind::Heading, section, {} });
        for (const MemoryNote &note : notes.items)
            entries.append(MemoryEntry { look.kind, section, note });
    }
    return entries;
}

QString MemoryPage::oneLine(const QString &content)
{
    static const QRegularExpression runs(QStringLiteral("\\s+"));
    return QString(content).replace(runs, QStringLiteral(" ")).trimmed();
}

QWidget *MemoryPage::rowOf(const MemoryEntry &entry)
{
    if (entry.kind == MemoryEntry::Kind::Heading) {
        const SectionLook *look = lookOf(entry.section);
        auto [heading, column] = kit::columnBox(QStringLiteral("memoryHeading:") + entry.section, { 4, 16, 4, 4 }, 2);
        column->addWidget(kit::text(TextRole::BodyLarge, QString::fromLatin1(look ? look->title : ""), {}, 600));
        column->addWidget(kit::text(TextRole::BodySmall, QString::fromLatin1(look ? look->subtitle : ""),
            [] { return AppTheme::txtSecondary(); }));
        return heading;
    }
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("memoryRow:") + entry.note.id);
    ElegantLabel *title = kit::text(TextRole::BodyMedium, entry.note.title, {}, 600);
    title->setObjectName(QStringLiteral("memoryRowTitle"));
    title->setMaxLines(1);
    card->contentLayout()->addWidget(title);
    const QString content = oneLine(entry.note.content);
    if (!content.isEmpty()) {
        ElegantLabel *text = kit::text(TextRole::BodySmall, content, [] { return AppTheme::txtSecondary(); });
        text->setObjectName(QStringLiteral("memoryRowContent"));
        text->setWordWrap(true);
        text->setMaxLines(2);
        card->contentLayout()->addWidget(text);
    }
    card->setOnTap([this, entry] { detachTask(openEntry(entry), this, "opening a memory"); });
    return card;
}

QCoro::Task<void> MemoryPage::openEntry(MemoryEntry entry)
{
    QPointer<MemoryPage> self(this);
    bool changed = false;
    switch (entry.kind) {
    case MemoryEntry::Kind::Heading:
        co_return;
    case MemoryEntry::Kind::Caught: {
        const std::optional<MemoryReviewResult> result
            = co_await showMemoryReviewSheet(this, m_context.http, entry.note.id, entry.note.title, entry.note.content);
        changed = result.has_value();
        break;
    }
    case MemoryEntry::Kind::Brief: {
        ElegantSheetOptions options;
        options.title = entry.note.title;
        options.scrollable = true;
        QWidget *sheet = briefSheet(entry.note);
        co_await showElegantSheet(this, sheet, options);
        break;
    }
    case MemoryEntry::Kind::Rule: {
        auto *sheet = new RuleSheet(entry.note, m_context.http);
        QPointer<RuleSheet> open(sheet);
        ElegantSheetOptions options;
        options.title = QStringLiteral("Rule details");
        options.scrollable = true;
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        options.canClose = [open] { return !open || !open->isBusy(); };
        const std::optional<QVariant> closed = co_await showElegantSheet(this, sheet, options);
        changed = closed && closed->toBool();
        break;
    }
    }
    // Read again with the search as typed.
    if (self && changed)
        refreshRows();
}
