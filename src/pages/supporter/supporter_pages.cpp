/*
 * Builds a leader's supporters list with level and tag filters, count cards, and a sheet per
 * supporter where tags are added or removed. The list's intro, its fetch closure and the page work
 * on one Shared record: the filter handlers write the level and selected tags into it and call
 * reload, and the fetch reads them back for its request. A first-page load also brings the known
 * tags and count metadata, stored in the same record before the cards are redrawn. Shared reaches
 * widgets through QPointers, so a fetch that outlives the page finds null there. A tag change goes
 * from sheet to repository to reload, so the rows come from the server again.
 */
#include "pages/supporter/supporter_pages.h"

#include "pages/contacts/contact_rows.h"
#include "pages/supporter/supporter_parts.h"
#include "pages/supporter/supporter_rules.h"
#include "services/auth/auth_service.h"
#include "services/clipboard.h"
#include "services/contacts/supporter_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"

#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <nlohmann/json.hpp>

using namespace supporterparts;

// ---------------------------------------------------------------- supporters

namespace {

struct LevelWord
{
    SupportLevel level;
    const char *wire;
    const char *label;
    // QRgb is laid out as AARRGGBB and toneLabel reads it with fromRgba, so the leading FF is
    // needed: without it the text would be fully transparent. 0xFFD97548 is opaque, red D9, green
    // 75, blue 48.
    QRgb colour;
};

// The order is relied on: the level filter uses 0, 1 and 2 as indexes into this table, and
// levelWord falls back to index 1. Moving an entry means changing both.
const std::array<LevelWord, 3> kLevels { { { SupportLevel::sensitive, "SENSITIVE", "Sensitive", 0xFF0078D4 },
    { SupportLevel::regular, "REGULAR", "Regular", 0xFFD97548 }, { SupportLevel::full, "FULL", "Full", 0xFF0F7B0F } } };

// The reference points into the constant table, so it stays valid for the life of the program.
const LevelWord &levelWord(SupportLevel level)
{
    for (const LevelWord &word : kLevels)
        if (word.level == level)
            return word;
    // A level that is not in the table is shown as Regular, so callers need no null check.
    return kLevels[1];
}

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new status. Declined, suspended and terminated share the red below, as does a value outside the
// enum.
QRgb statusColour(SupporterStatus status)
{
    switch (status) {
    case SupporterStatus::pending:
        return 0xFFCA5D00;
    case SupporterStatus::confirmed:
        return 0xFF0F7B0F;
    case SupporterStatus::declined:
    case SupporterStatus::suspended:
    case SupporterStatus::terminated:
        break;
    }
    return 0xFFE53E3E;
}

QWidget *toneLabel(const QString &text, QRgb colour)
{
    // The text takes its colour as a callable. The closure holds a copy of the value, so it stays
    // valid after this function returns and gives the same colour however often it is asked.
    auto *label = kit::text(
        TextRole::LabelSmall, text, [colour] { return QColor::fromRgba(colour); }, 600);
    return label;
}

// The level in its colour and the relationship's status word in its own.
QHBoxLayout *levelAndStatus(const EnrichedSupporter &supporter, bool centre)
{
    // The layout is returned without a parent, so the caller must add it to another layout. With
    // centre false no stretch is added, which lets supporterCard append its tag chips right after
    // the status.
    auto *chips = new QHBoxLayout;
    if (centre)
        chips->addStretch(1);
    const LevelWord &level = levelWord(supporter.supportLevel);
    QWidget *levelChip = toneLabel(QLatin1String(level.label), level.colour);
    levelChip->setObjectName(QStringLiteral("supporterLevel"));
    chips->addWidget(levelChip);
    QWidget *statusChip = toneLabel(supporterwords::wire(supporter.status).toUpper(), statusColour(supporter.status));
    statusChip->setObjectName(QStringLiteral("supporterStatus"));
    chips->addWidget(statusChip);
    if (centre)
        chips->addStretch(1);
    return chips;
}

// The add-tag field: the known tags that hold what is typed are offered
// under it; a tap on one puts it in the field. "Add" closes with the text.
class TagPrompt : public QWidget
{
public:
    // known is the list the suggestions are drawn from, and carried holds the tags the supporter
    // already has. Both are kept as copies, so a reload of the page behind the prompt does not
    // change them.
    TagPrompt(QStringList known, QStringList carried)
        : m_known(std::move(known))
        , m_carried(std::move(carried))
    {
        setObjectName(QStringLiteral("addTagPrompt"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        ElegantTextFieldOptions options;
        options.hint = QStringLiteral("Enter tag name...");
        options.autofocus = true;
        options.onChanged = [this](const QString &text) { suggest(text); };
        // Submitting ignores the text it is handed and goes through add, so Enter and the Add
        // button trim and reject blank input alike.
        options.onSubmitted = [this](const QString &) { add(); };
        m_field = new ElegantTextField(options);
        m_field->setObjectName(QStringLiteral("tagName"));
        column->addWidget(m_field);
        m_suggestions = new QScrollArea;
        m_suggestions->setObjectName(QStringLiteral("tagSuggestions"));
        m_suggestions->setFrameShape(QFrame::NoFrame);
        m_suggestions->setWidgetResizable(true);
        // A longer list of suggestions scrolls inside this height instead of pushing the buttons
        // down.
        m_suggestions->setMaximumHeight(120);
        m_suggestions->hide();
        column->addWidget(m_suggestions);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // Closes with an empty value, which showSupporter treats as no tag typed.
        auto *cancel = new TextActionButton(QStringLiteral("Cancel"), [this] { closeModal(this, {}); });
        cancel->setObjectName(QStringLiteral("tagCancel"));
        buttons->addWidget(cancel);
        // The local variable hides the method of the same name, so the closure has to say
        // this->add().
        auto *add = new PrimaryButton(QStringLiteral("Add"), [this] { this->add(); });
        add->setObjectName(QStringLiteral("tagAdd"));
        buttons->addWidget(add);
        column->addLayout(buttons);
    }

private:
    // Runs on each change of the text, and again with empty text after a suggestion is picked.
    void suggest(const QString &text)
    {
        const QStringList offered = supporterrules::tagSuggestions(text, m_known, m_carried);
        // An unchanged list keeps its widgets, so typing on does not rebuild the buttons or lose
        // the scroll position.
        if (offered == m_offered)
            return;
        m_offered = offered;
        // The old list may hold the suggestion whose tap is running.
        if (QWidget *old = m_suggestions->takeWidget()) {
            // takeWidget hands ownership to the caller, so the old list has to be deleted here.
            // deleteLater waits for the event loop, by which time a running tap handler, and the
            // tag its closure holds, is finished with.
            old->hide();
            old->deleteLater();
        }
        m_suggestions->setVisible(!offered.isEmpty());
        if (offered.isEmpty())
            return;
        auto [list, rows] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
        for (const QString &tag : offered) {
            // Each button's closure has its own copy of the tag, since the loop's reference is
            // gone by the time of a tap.
            auto *pick = new TextActionButton(tag, [this, tag] {
                m_field->setText(tag);
                suggest({});
            });
            pick->setObjectName(QStringLiteral("suggestTag:") + tag);
            rows->addWidget(pick, 0, Qt::AlignLeft);
        }
        m_suggestions->setWidget(list);
    }
    // Blank text leaves the prompt open. " VIP " closes it with "VIP".
    void add()
    {
        const QString text = m_field->text().trimmed();
        if (!text.isEmpty())
            closeModal(this, text);
    }

    QStringList m_known;
    QStringList m_carried;
    QStringList m_offered;
    ElegantTextField *m_field = nullptr;
    QScrollArea *m_suggestions = nullptr;
};

// The card has no tap handler of its own; a chosen row reaches the page through openRow.
QWidget *supporterCard(const EnrichedSupporter &supporter)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("supporterCard"));
    auto *row = new QHBoxLayout;
    row->addWidget(contactrows::initialsBadge(letter(supporter.supporter.name), 40));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(kit::text(TextRole::BodyLarge, supporter.supporter.name, {}, 600));
    auto *email = kit::text(TextRole::BodySmall, supporter.supporter.email, secondary);
    email->setMaxLines(1);
    texts->addWidget(email);
    QHBoxLayout *chips = levelAndStatus(supporter, false);
    for (const QString &tag : supporter.tags)
        chips->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
    chips->addStretch(1);
    texts->addLayout(chips);
    // The stretch factor gives the texts the spare width, which keeps the arrow at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("›"), secondary));
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// Makes the shared record once and delegates, because the base class needs it for its spec and
// rows before m_shared exists.
MySupportersPage::MySupportersPage(const PageContext &context, QWidget *parent)
    : MySupportersPage(context, std::make_shared<Shared>(), parent)
{ }

// The base is initialised before the members, so spec and rows copy the pointer while it is still
// set, and only then is it moved into m_shared. By the time the body runs, spec has filled in
// shared->counts.
MySupportersPage::MySupportersPage(const PageContext &context, std::shared_ptr<Shared> shared, QWidget *parent)
    : ListPage<EnrichedSupporter>(context, spec(shared), rows(shared, context.http), parent)
    , m_shared(std::move(shared))
{
    setObjectName(QStringLiteral("mySupportersPage"));
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    // The segment values are indexes into kLevels, with -1 for no filter. Tapping "Full" gives 2,
    // so chooseLevel gets kLevels[2].level, which is full. The labels here must stay in the
    // table's order.
    auto *levels
        = new ElegantSegmentedControl<int>({ { -1, QStringLiteral("All levels") }, { 0, QStringLiteral("Sensitive") },
                                               { 1, QStringLiteral("Regular") }, { 2, QStringLiteral("Full") } },
            -1, [this](const int &index) {
                chooseLevel(index < 0 ? std::nullopt : std::optional<SupportLevel>(kLevels[index].level));
            });
    levels->setObjectName(QStringLiteral("levelFilter"));
    connect(
        levels, &ElegantSegmentedControlBase::segmentTapped, levels, &ElegantSegmentedControlBase::setSelectedIndex);
    line->addWidget(levels);
    auto *tags
        = new TextActionButton(QStringLiteral("Tags"), [this] { detachTask(pickTag(), this, "picking a tag filter"); });
    tags->setObjectName(QStringLiteral("tagFilter"));
    // Stays hidden until a first-page load has found at least one known tag.
    tags->hide();
    m_shared->tagButton = tags;
    line->addWidget(tags);
    auto *chosen = kit::text(TextRole::BodySmall, tagsLabel({}), secondary);
    chosen->setObjectName(QStringLiteral("tagFilterLabel"));
    m_shared->tagLabel = chosen;
    line->addWidget(chosen);
    line->addStretch(1);
    // The count cards sit in the intro's column, so adding to their parent's layout puts the
    // filters right below them. Each link is checked because the intro was handed to the base
    // class in the spec.
    if (m_shared->counts && m_shared->counts->parentWidget() && m_shared->counts->parentWidget()->layout())
        m_shared->counts->parentWidget()->layout()->addWidget(controls);
}

void MySupportersPage::chooseLevel(std::optional<SupportLevel> level)
{
    // The level already chosen asks nothing.
    if (level == m_shared->level)
        return;
    // Must be stored before reload, since the fetch takes the level from the shared record and not
    // from an argument.
    m_shared->level = level;
    reload();
}

void MySupportersPage::toggleTag(const QString &tag)
{
    // removeOne returns false when the tag was not selected, and only then is it added. With [A]
    // selected, toggling B gives [A, B] and the label "2 tags"; toggling A next leaves [B] and the
    // label "B".
    if (!m_shared->selectedTags.removeOne(tag))
        m_shared->selectedTags.append(tag);
    if (m_shared->tagLabel)
        m_shared->tagLabel->setText(tagsLabel(m_shared->selectedTags));
    reload();
}

QCoro::Task<void> MySupportersPage::pickTag()
{
    QStringList labels;
    QList<bool> marks;
    for (const QString &tag : m_shared->knownTags) {
        labels.append(tag);
        marks.append(false);
    }
    // The page may be destroyed while the picker is open, so it is checked through this pointer
    // before any member is touched again.
    QPointer<MySupportersPage> self(this);
    const QString title = tagsLabel(m_shared->selectedTags);
    const std::optional<int> picked = co_await showElegantPickerRows(this, title, labels, marks);
    // The index is checked against the local labels, which match the rows shown even if a load
    // replaced knownTags meanwhile. A picker closed without a choice changes nothing.
    if (!self || !picked || *picked < 0 || *picked >= labels.size())
        co_return;
    toggleTag(labels.at(*picked));
}

void MySupportersPage::openRow(const QString &id)
{
    // The id is looked up among the loaded items, and one that is no longer there opens nothing.
    // showSupporter takes its supporter by value, so a reload cannot pull the data from under an
    // open sheet.
    for (const EnrichedSupporter &supporter : items()) {
        if (supporter.id == id) {
            detachTask(showSupporter(supporter), this, "showing a supporter");
            return;
        }
    }
}

// The sheet closes with a small code that is read after the wait: "+" asks for the add prompt, and
// "-" followed by a tag removes that tag. The supporter lives in the coroutine frame, so its id
// and tags are still there after both sheets.
QCoro::Task<void> MySupportersPage::showSupporter(EnrichedSupporter supporter)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("supporterSheet"));
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    column->addWidget(contactrows::initialsBadge(letter(supporter.supporter.name), 64), 0, Qt::AlignHCenter);
    column->addWidget(centred(TextRole::HeadlineSmall, supporter.supporter.name, {}, 700));
    column->addWidget(centred(TextRole::BodyMedium, supporter.supporter.email, secondary));
    column->addLayout(levelAndStatus(supporter, true));
    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Tags"), {}, 600), 1);
    auto *add = new TextActionButton(QStringLiteral("Add"), [content] { closeModal(content, QStringLiteral("+")); });
    add->setObjectName(QStringLiteral("addTag"));
    head->addWidget(add);
    column->addLayout(head);
    if (supporter.tags.isEmpty())
        column->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("No tags yet"), secondary));
    for (const QString &tag : supporter.tags) {
        auto *line = new QHBoxLayout;
        line->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
        auto *remove = new TextActionButton(
            // A closure or local type beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            QStringLiteral("✕"), [content, tag] { closeModal(content, QStringLiteral("-") + tag); });
        remove->setObjectName(QStringLiteral("removeTag:") + tag);
        line->addWidget(remove);
        line->addStretch(1);
        column->addLayout(line);
    }
    // The message is optional, and an empty one is treated like a missing one so that no bare
    // heading appears. Skills follow the same rule.
    if (supporter.message && !supporter.message->isEmpty()) {
        column->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Message"), {}, 600));
        auto *message = kit::text(TextRole::BodyMedium, *supporter.message, secondary);
        message->setWordWrap(true);
        column->addWidget(message);
    }
    if (supporter.skills && !supporter.skills->isEmpty()) {
        column->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Skills"), {}, 600));
        auto *skills = new QWidget;
        skills->setObjectName(QStringLiteral("supporterSkills"));
        auto *flow = new FlowLayout(skills);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &skill : *supporter.skills)
            flow->addWidget(toneLabel(skill, 0xFF0078D4));
        column->addWidget(skills);
    }
    // The time is turned into local time before the date is taken, so the day is the viewer's:
    // 23:30 UTC on March 1 reads as Mar 2 in a zone two hours ahead. The English locale keeps the
    // month names in the language of the other labels.
    column->addWidget(kit::text(TextRole::BodySmall,
        QStringLiteral("Joined ")
            + QLocale(QLocale::English)
                  .toString(supporter.createdAt.toLocalTime().date(), QStringLiteral("MMM d, yyyy")),
        secondary));
    QPointer<MySupportersPage> self(this);
    const std::optional<QVariant> chosen = co_await showElegantSheet(this, content);
    // Covers both a page that went while the sheet was open and a sheet closed without a choice.
    if (!self || !chosen)
        co_return;
    const QString choice = chosen->toString();
    if (choice.startsWith(u'-')) {
        // Drops just the one prefix character, so "-VIP" gives "VIP" and a tag that itself begins
        // with a dash keeps its own.
        const QString tagText = choice.mid(1);
        co_await changeTag(supporter.supporterId, tagText, false);
        co_return;
    }
    // Reached for a choice without the dash, which from this sheet is "+". The prompt is a second
    // sheet, opened once the first has closed.
    ElegantSheetOptions options;
    options.title = QStringLiteral("Add Tag");
    const std::optional<QVariant> typed
        = co_await showElegantSheet(this, new TagPrompt(m_shared->knownTags, supporter.tags), options);
    if (!self || !typed || typed->toString().trimmed().isEmpty())
        co_return;
    const QString tagText = typed->toString().trimmed();
    co_await changeTag(supporter.supporterId, tagText, true);
}

// The strings are taken by value because the coroutine outlives the call's arguments. The
// repository takes lists, so the single id and tag are wrapped in one-element lists.
QCoro::Task<void> MySupportersPage::changeTag(QString supporterId, QString tag, bool add)
{
    QPointer<MySupportersPage> self(this);
    // Tags are addressed by the supporter's user id, not the relationship's.
    const QStringList ids { supporterId };
    const QStringList tags { tag };
    try {
        SupporterRepository repository(m_context.http);
        if (add)
            co_await repository.addTags(ids, tags);
        else
            co_await repository.removeTags(ids, tags);
    } catch (...) {
        qDebug().noquote() << (add ? QStringLiteral("Failed to add tag: ") : QStringLiteral("Failed to remove tag: "))
                + exceptionText(std::current_exception());
        // A failure is logged and ends here without a reload, so the rows stay as they were.
        co_return;
    }
    // The change may finish after the page is gone; the request still counts, but there is no list
    // left to load again.
    if (self)
        reload();
}

QString MySupportersPage::tagsLabel(const QStringList &selected)
{
    if (selected.isEmpty())
        return QStringLiteral("All tags");
    if (selected.size() == 1)
        return selected.first();
    return QStringLiteral("%1 tags").arg(selected.size());
}

std::array<qint64, 4> MySupportersPage::levelCounts(const std::optional<QJsonObject> &metadata, qsizetype loaded)
{
    const QJsonValue byLevel = metadata ? metadata->value(QStringLiteral("byLevel")) : QJsonValue();
    // Missing metadata, a missing key and a value of another type all end up here. The total is
    // then the number of rows loaded and the levels read zero.
    if (!byLevel.isObject())
        return { loaded, 0, 0, 0 };
    const QJsonObject counts = byLevel.toObject();
    qint64 total = 0;
    // Sums every entry, including a level without a card of its own. {SENSITIVE: 3, REGULAR: 10,
    // FULL: 2} gives 15, 3, 10, 2; an absent level or a value that is not a number counts as 0.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        total += it.value().toInteger();
    return { total, counts.value(QStringLiteral("SENSITIVE")).toInteger(),
        counts.value(QStringLiteral("REGULAR")).toInteger(), counts.value(QStringLiteral("FULL")).toInteger() };
}

void MySupportersPage::Shared::showCounts(qsizetype loaded)
{
    // The fetch can finish after the page and its widgets are gone.
    if (!counts)
        return;
    const std::array<qint64, 4> numbers = levelCounts(metadata, loaded);
    // Must keep the order of levelCounts, because numbers and cards are read with the same index.
    const std::array<std::pair<const char *, QRgb>, 4> cards { { { "Total", 0xFF3D4A94 }, { "Sensitive", 0xFF0078D4 },
        { "Regular", 0xFFD97548 }, { "Full", 0xFF0F7B0F } } };
    // The cast is unchecked and relies on spec giving this widget a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(counts->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the card is released separately
        // and the item itself below.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Counts of 15, 3, 12 and 0 draw three cards; with a last count of 2 there would be four.
    for (int i = 0; i < 4; ++i) {
        // The Full card only once someone gives full support.
        if (i == 3 && numbers[3] == 0)
            continue;
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("count:") + QLatin1String(cards[i].first));
        const QRgb colour = cards[i].second;
        auto *number = centred(
            TextRole::HeadlineSmall, QString::number(numbers[i]), [colour] { return QColor::fromRgba(colour); }, 700);
        number->setObjectName(QStringLiteral("countNumber"));
        card->contentLayout()->addWidget(number);
        card->contentLayout()->addWidget(centred(TextRole::LabelSmall, QLatin1String(cards[i].first), secondary));
        row->addWidget(card, 1);
    }
}

// Runs before the page's own constructor body and also records the counts widget in shared, which
// showCounts and the constructor depend on.
ListPageBase::Spec MySupportersPage::spec(const std::shared_ptr<Shared> &shared)
{
    Spec spec;
    spec.title = QStringLiteral("My Supporters");
    spec.searchHint = QStringLiteral("Search supporters...");
    // Typed text is matched against loaded rows by rows.matches, and the fetch ignores its query
    // argument, so there is no request for a delay to hold back.
    spec.debounce = std::chrono::milliseconds(0);
    spec.searchAsTyped = true;
    spec.loadMoreWithin = 200;
    spec.pullToRefresh = true;
    spec.failure.title = QStringLiteral("Failed to load supporters");
    auto *intro = new QWidget;
    auto *column = new QVBoxLayout(intro);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PageIntroCard(QStringLiteral("my-supporters"), QStringLiteral("Supporters"),
        QStringLiteral("People who've publicly said they back you and let me post on their behalf when you broadcast."),
        QStringLiteral("Who are your"), QStringLiteral("the 47 supporters who let you co-post their rally photos.")));
    auto *counts = new QWidget;
    counts->setObjectName(QStringLiteral("supporterCounts"));
    // A layout built with a widget as parent installs itself there and is owned by it, so the
    // result need not be kept. It starts empty and showCounts fills it.
    new QHBoxLayout(counts);
    shared->counts = counts;
    column->addWidget(counts);
    spec.intro = intro;
    spec.empty = [](const ListQuery &query) {
        return query.search.isEmpty() ? new ElegantEmptyState(U'○', QStringLiteral("No supporters yet"),
                   QStringLiteral("Share your Dunmir Card to recruit supporters"))
                                      : new ElegantEmptyState(U'○', QStringLiteral("No supporters found"),
                                          QStringLiteral("Try adjusting your search"));
    };
    return spec;
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ListPage<EnrichedSupporter>::Rows MySupportersPage::rows(const std::shared_ptr<Shared> &shared, DioClient &http)
{
    // The fetch closure stores the client's address and a shared owner of the record. The record
    // therefore lives as long as the closure does, while the client has to outlive the loads by
    // other means.
    Rows rows;
    rows.pageSize = kPageSize;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fetch = [shared, http = &http](
                     PaginationParams params, ListQuery) -> QCoro::Task<PaginatedResponse<EnrichedSupporter>> {
        // Held by the frame: the closure may go with the page while this waits.
        // The coroutine frame keeps its own copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::shared_ptr<Shared> state = shared;
        // The filters are copied before the first wait, so a change made while the request is out
        // does not alter it.
        const std::optional<SupportLevel> level = state->level;
        // An empty selection is sent as no tag filter at all, not as an empty list.
        const std::optional<QStringList> tags
            = state->selectedTags.isEmpty() ? std::nullopt : std::optional<QStringList>(state->selectedTags);
        const std::optional<PaginationParams> paging = params;
        SupporterRepository repository(*http);
        // Later pages skip the tags and the counts, so the cards keep the numbers from the last
        // first-page load.
        if (params.page != 1)
            co_return co_await repository.getSupporters(paging, level, tags);
        // The first page and the known tags are read together; either
        // failing fails the load, once both have answered.
        QCoro::Task<PaginatedResponse<EnrichedSupporter>> pageRead = repository.getSupporters(paging, level, tags);
        // A QCoro task starts running when it is called, so both requests are out before either is
        // awaited. Both use the repository in this frame, which must outlive them.
        QCoro::Task<QStringList> tagsRead = repository.getAllTags();
        std::exception_ptr failure;
        PaginatedResponse<EnrichedSupporter> page;
        QStringList known;
        try {
            page = co_await std::move(pageRead);
        } catch (...) {
            // Held back instead of thrown, so that the tags request is still awaited before the
            // frame and its repository go.
            failure = std::current_exception();
        }
        try {
            known = co_await std::move(tagsRead);
        } catch (...) {
            // If both reads fail, the error from the page of supporters is the one reported.
            if (!failure)
                failure = std::current_exception();
        }
        if (failure)
            std::rethrow_exception(failure);
        {
            // Written only after both reads succeeded, so a failed load leaves the earlier tags
            // and counts in place. The metadata must be stored before showCounts, which reads it.
            state->knownTags = known;
            state->metadata = page.metadata;
            state->showCounts(page.items.size());
            // The cast gives null when the button is already gone, and the step is then skipped.
            // The button hides again if a later load finds no tags.
            if (auto *button = qobject_cast<TextActionButton *>(state->tagButton.data()))
                button->setVisible(!state->knownTags.isEmpty());
        }
        co_return page;
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const EnrichedSupporter &supporter) { return supporter.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [](const EnrichedSupporter &supporter) { return ordered_json::writeOrderedJson(supporter.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [](const EnrichedSupporter &supporter, ListRowState) { return supporterCard(supporter); };
    // The search looks only at the rows loaded so far, as typed.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [](const EnrichedSupporter &supporter, const ListQuery &query) {
        // Either field may match, anywhere in it and in any case: "ann" finds "Joanna". With no
        // search text each loaded row is kept.
        return query.search.isEmpty() || supporter.supporter.name.contains(query.search, Qt::CaseInsensitive)
            || supporter.supporter.email.contains(query.search, Qt::CaseInsensitive);
    };
    return rows;
}
