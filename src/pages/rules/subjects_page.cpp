/*
 * Shows the watched subjects as a sorted list of cards, and lets a member with the right to manage
 * them stop watching one or ask for a new one in the composer. ListPage drives it: spec() gives
 * the words and the empty state, rows() says how to fetch, identify, fingerprint and draw a row,
 * and card() builds it. m_expanded remembers the opened rows and is part of each fingerprint, so
 * opening a row changes its print. After a change to the subjects the set is cleared and the list
 * is read again.
 */
#include "pages/rules/subjects_page.h"

#include "models/chat_substrate_contract/subject_proposal.h"
#include "models/pagination/whole_page.h"
#include "pages/rules/rule_pieces.h"
#include "services/goals/subject_repository.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/owned_popup.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace subjects_page {

struct CategoryLook
{
    SubjectSpecCategory category;
    const char *label;
    ElegantTone tone;
};

// Other must stay last, because lookOf falls back on the last row. A category missing from this
// table is therefore drawn as "Other".
constexpr CategoryLook kLooks[] = {
    { SubjectSpecCategory::Person, "Person", ElegantTone::Neutral },
    { SubjectSpecCategory::Organization, "Organisation", ElegantTone::Neutral },
    { SubjectSpecCategory::Phenomenon, "Ongoing situation", ElegantTone::Info },
    { SubjectSpecCategory::Event, "Event", ElegantTone::Info },
    { SubjectSpecCategory::Region, "Place / region", ElegantTone::Neutral },
    { SubjectSpecCategory::Topic, "Topic", ElegantTone::Neutral },
    { SubjectSpecCategory::MediaOutlet, "Publication", ElegantTone::Neutral },
    { SubjectSpecCategory::Self, "You / your org", ElegantTone::Success },
    { SubjectSpecCategory::Workflow, "Workflow", ElegantTone::Neutral },
    { SubjectSpecCategory::Cohort, "Cohort", ElegantTone::Neutral },
    { SubjectSpecCategory::Other, "Other", ElegantTone::Neutral },
};

const CategoryLook &lookOf(const QString &category)
{
    // The reference given back points into the constant table, so it stays valid for the whole
    // run.
    const SubjectSpecCategory read = subjectCategoryFromString(category);
    for (const CategoryLook &look : kLooks)
        if (look.category == read)
            return look;
    return kLooks[std::size(kLooks) - 1];
}

// The repository answers from "/subjects" (at most 100, never paged), else
// the older route, else nothing; sorted here by the lower-cased names.
QCoro::Task<PaginatedResponse<Subject>> fetchSubjects(DioClient *http)
{
    // The repository is a local of the coroutine and so lives across the await. The client is only
    // pointed to and must outlive the fetch.
    SubjectRepository subjects(*http);
    QList<Subject> read = co_await subjects.listSubjects();
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    std::stable_sort(read.begin(), read.end(), [](const Subject &a, const Subject &b) {
        // Lower-casing makes "acme" and "Acme" equal, and the stable sort leaves them in the order
        // they arrived. The comparison goes by code units and not by the user's language, so
        // "école" comes after "zoo".
        return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive) < 0;
    });
    // The list is handed over as one complete page, which is why the fetch closure in rows()
    // ignores its paging parameters.
    co_return pagination::wholePage<Subject>(std::move(read));
}

} // namespace subjects_page
} // namespace

using namespace subjects_page;

// spec() and rows() run before this object's own members exist, as the base is built first. They
// may only store the page pointer in closures, and those closures must not run until the members
// are built, since the fingerprint reads m_expanded.
SubjectsPage::SubjectsPage(const PageContext &context, QWidget *parent)
    : ListPage<Subject>(context, spec(this), rows(this, &context.http), parent)
{
    setObjectName(QStringLiteral("subjectsPage"));
    // The right is asked once for this button, but anew for each card and each empty state that is
    // drawn.
    if (mayManage()) {
        auto *add = kit::action(this, QStringLiteral("Watch something new"), QStringLiteral("watchSomethingNew"),
            [this] { askForSubject(); });
        add->setToolTip(QStringLiteral("Watch something new"));
        setActions({ add });
    }
    shareRowsWithComposer<Subject>(this, m_context.screenContext,
        { QStringLiteral("subjects.list"), QStringLiteral("Things I watch"), QStringLiteral("subjects"),
            QStringLiteral("Not watching anything yet."), &SubjectsPage::summaryOf },
        &SubjectsPage::forComposer, ComposerRows::OnReset);
    // The count is taken before listening, so a signal about other entities finds it unchanged and
    // returns early.
    m_seenSubjects = context.refreshBus.subjects();
    // Only a change to the subjects reads them again.
    connect(&context.refreshBus, &EntityRefreshBus::changed, this, [this] {
        if (m_seenSubjects == m_context.refreshBus.subjects())
            return;
        m_seenSubjects = m_context.refreshBus.subjects();
        // Opened rows are forgotten, so the list comes back closed and keeps no ids of subjects
        // that are gone.
        m_expanded.clear();
        reload();
    });
}

QString SubjectsPage::categoryLabel(const QString &category)
{
    return QString::fromUtf8(lookOf(category).label);
}

ElegantTone SubjectsPage::categoryTone(const QString &category)
{
    return lookOf(category).tone;
}

QString SubjectsPage::aliasesPreview(const QStringList &aliases)
{
    QString joined = aliases.join(QStringLiteral(", "));
    // Up to 80 characters pass untouched. 81 become 77 and the ellipsis, 78 in all, so a cut takes
    // away at least four.
    if (joined.size() <= 80)
        return joined;
    return joined.left(77) + QStringLiteral("…");
}

QList<QPair<QString, QString>> SubjectsPage::metadataLines(const QJsonObject &metadata)
{
    // QJsonObject iterates in key order, so equal content gives equal lines, which the fingerprint
    // in rows() relies on. 0 and false are kept as values, while a text of blanks is dropped.
    QList<QPair<QString, QString>> lines;
    for (auto it = metadata.begin(); it != metadata.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty()))
            continue;
        lines.append({ it.key(), json::textForm(value) });
    }
    return lines;
}

bool SubjectsPage::hasMore(const Subject &subject)
{
    return (subject.canonicalId && !subject.canonicalId->isEmpty())
        || (subject.metadata && !subject.metadata->isEmpty());
}

QString SubjectsPage::summaryOf(const QList<QJsonObject> &items)
{
    // Only 1 is singular, so an empty list reads "0 subjects".
    return items.size() == 1 ? QStringLiteral("1 subject")
                             : QString::number(items.size()) + QStringLiteral(" subjects");
}

QString SubjectsPage::composerSeed()
{
    return QStringLiteral("I'd like to start watching ");
}

bool SubjectsPage::mayManage() const
{
    return rulepieces::permits(m_context, QStringLiteral("subjects_management"));
}

ListPageBase::Spec SubjectsPage::spec(SubjectsPage *page)
{
    Spec spec;
    spec.title = QStringLiteral("Things I’m watching");
    spec.skeletonRows = 4;
    spec.pullToRefresh = true;
    spec.failure = PageFailureWords { QStringLiteral("I had trouble loading what you're watching"), std::nullopt,
        QStringLiteral("Retry"), {} };
    // The right is asked when the empty state is built, not when the page is made. Without it the
    // card has words only; with it the button does the same as the action in the header.
    spec.empty = [page](const ListQuery &) -> QWidget * {
        if (!page->mayManage())
            return rulepieces::emptyCard(QStringLiteral("Nothing tracked yet"),
                QStringLiteral("Type below to start watching a person, organisation, region, or topic."));
        return rulepieces::emptyCard(
            QStringLiteral("Nothing tracked yet"),
            QStringLiteral("Type below to start watching a person, organisation, region, or topic."),
            QStringLiteral("Start watching"), [page] { page->askForSubject(); }, QStringLiteral("emptyStartWatching"));
    };
    return spec;
}

ListPage<Subject>::Rows SubjectsPage::rows(SubjectsPage *page, DioClient *http)
{
    Rows rows;
    rows.pageSize = 100;
    rows.fetch = [http](PaginationParams, ListQuery) { return fetchSubjects(http); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Subject &subject) { return subject.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [page](const Subject &subject) {
        // What card() shows of a subject has to be in here, or a change to it could leave an old
        // card in place. The "open" part does this for m_expanded: a tap changes the print, so the
        // refresh can tell that the card must be built again.
        QStringList parts { subject.name, subject.category, subject.canonicalId.value_or(QString()),
            subject.aliases.join(u'\n'), page->m_expanded.contains(subject.id) ? QStringLiteral("open") : QString() };
        if (subject.metadata)
            for (const auto &[label, value] : metadataLines(*subject.metadata))
                parts.append(label + u'=' + value);
        return parts.join(u'|').toUtf8();
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Subject &subject, ListRowState) { return page->card(subject); };
    return rows;
}

QWidget *SubjectsPage::card(const Subject &subject)
{
    auto *made = new ElegantCard;
    made->setObjectName(QStringLiteral("subject:") + subject.id);
    QVBoxLayout *column = made->contentLayout();
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *name
        = kit::text(TextRole::BodyLarge, subject.name.isEmpty() ? QStringLiteral("(Untitled)") : subject.name, {}, 700);
    name->setObjectName(QStringLiteral("subjectName"));
    name->setWordWrap(true);
    top->addWidget(name, 1);
    auto *chip = new ElegantToneChip(categoryLabel(subject.category), categoryTone(subject.category));
    chip->setObjectName(QStringLiteral("subjectCategory"));
    top->addWidget(chip, 0, Qt::AlignTop);
    if (mayManage()) {
        auto *more
            = rulepieces::compactButton(QStringLiteral("⋯"), QStringLiteral("More"), QStringLiteral("subjectMore"), {});
        const Subject &shown = subject;
        // The closure keeps its own copy of the subject, because the reference passed to card()
        // need not last until the button is pressed.
        more->setOnPressed([this, more, shown] { openMenu(more, shown); });
        top->addWidget(more, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    if (const QString aliases = aliasesPreview(subject.aliases); !aliases.isEmpty()) {
        auto *known = kit::text(
            TextRole::BodySmall, QStringLiteral("Also known as ") + aliases, [] { return AppTheme::txtTertiary(); });
        known->setObjectName(QStringLiteral("subjectAliases"));
        known->setWordWrap(true);
        known->setMaxLines(2);
        column->addWidget(known);
    }
    // Both tests are needed: an id can stay in m_expanded across a reload after which its subject
    // has nothing left to open.
    if (hasMore(subject) && m_expanded.contains(subject.id)) {
        column->addWidget(new ElegantDivider);
        QList<QPair<QString, QString>> shownLines;
        // The canonical id leads the lines as "Matched", and the metadata follows in key order.
        if (subject.canonicalId && !subject.canonicalId->isEmpty())
            shownLines.append({ QStringLiteral("Matched"), *subject.canonicalId });
        if (subject.metadata)
            shownLines.append(metadataLines(*subject.metadata));
        rulepieces::DetailLook look;
        look.labelColor = [] { return AppTheme::txtTertiary(); };
        look.valueColor = [] { return AppTheme::txtSecondary(); };
        look.valuePrefix = QStringLiteral("line:");
        column->addWidget(rulepieces::detailLines(shownLines, QStringLiteral("subjectDetails"), look));
    }
    if (mayManage()) {
        // Holding a row is the short way to the menu's one action.
        QPointer<SubjectsPage> self(this);
        // The QPointer makes a press do nothing once the page has gone, and the subject is copied
        // because the press comes after card() has returned.
        made->setOnLongPress([self, subject] {
            if (self)
                detachTask(self->stopWatching(subject), self, "stopping watching a subject");
        });
    }
    // Only a card with something to open reacts to a tap. The helper is given the set to change
    // and the refresh that draws from it.
    if (hasMore(subject))
        rulepieces::toggleOnTap(made, subject.id, m_expanded, [this] { frame()->refresh(); });
    return rulepieces::spacedRow(made, 8);
}

void SubjectsPage::openMenu(QWidget *anchor, const Subject &subject)
{
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    // The menu has a single entry, so the chosen value is ignored and any choice leads to the
    // question in stopWatching.
    showOwnedPopup<int>(
        this, anchor, { { 0, QStringLiteral("Stop watching"), std::nullopt, std::nullopt, true, true } },
        [this, subject](const int &) { detachTask(stopWatching(subject), this, "stopping watching a subject"); },
        options);
}

// The subject is taken by value: the coroutine needs its id and name after the awaits, when the
// row it came from may have been redrawn.
QCoro::Task<void> SubjectsPage::stopWatching(Subject subject)
{
    QPointer<SubjectsPage> self(this);
    const QString title = QStringLiteral("Stop watching \"") + subject.name + QStringLiteral("\"?");
    const QString body
        = QStringLiteral("I'll stop bringing this up in your briefs. You can always start watching again later.");
    const QString confirmLabel = QStringLiteral("Stop watching");
    if (!co_await confirmDestructive(this, title, body, confirmLabel))
        co_return;
    SubjectRepository subjects(m_context.http);
    const bool done = co_await subjects.stopWatching(subject.id);
    // The page may have closed while the request ran, and the toast, m_expanded and reload() all
    // go through it.
    if (!self)
        co_return;
    if (!done) {
        m_context.toast(ToastVariant::Error, QStringLiteral("I couldn't stop watching ") + subject.name + u'.');
        co_return;
    }
    // The card is not taken out by hand; the reload brings the list as the service now has it.
    // After a failure the list is left as it was.
    m_expanded.clear();
    reload();
}

QJsonObject SubjectsPage::forComposer(const Subject &subject)
{
    // The category goes out as the label shown on the chip, not as the stored text, and the
    // aliases key is present only when there are some.
    QJsonObject item { { QStringLiteral("id"), subject.id }, { QStringLiteral("name"), subject.name },
        { QStringLiteral("category"), categoryLabel(subject.category) } };
    if (!subject.aliases.isEmpty())
        item.insert(QStringLiteral("aliases"), QJsonArray::fromStringList(subject.aliases));
    return item;
}

void SubjectsPage::askForSubject()
{
    // Without a composer the press does nothing. The seed is an unfinished sentence that the user
    // completes.
    if (m_context.composer)
        m_context.composer->focus(composerSeed());
}
