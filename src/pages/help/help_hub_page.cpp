/*
 * Lists the help catalogue as foldable cards grouped by topic, narrowed by a search field and two
 * filter menus. A change to a filter is stored and followed by refresh(); rows() then reads the
 * current filters, lets groups() pick the entries and describes each as a keyed row whose card is
 * built by a callback. Cards can copy an example prompt or start the invite PDF, both as detached
 * coroutines. The flag m_generating ties the PDF request to the action buttons: it blocks a second
 * request and decides whether they are enabled.
 */
#include "pages/help/help_hub_page.h"

#include "models/help_catalogue.h"
#include "services/clipboard.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One message for each way it can fail: the request threw, the answer held no link, or the link
// was not opened.
const QString kPdfFailed = QStringLiteral("I couldn't build your PDF just now. Please try again.");

// The query must already be in lower case, since only the texts are lowered here. "team" is found
// in "Ask your TEAM". Each text is searched on its own, so a phrase that runs from one step into
// the next does not match. An empty query matches everything.
bool matchesQuery(const QStringList &texts, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const QString &text : texts)
        if (text.toLower().contains(query))
            return true;
    return false;
}

// No chosen topic lets every entry through.
bool topicOk(const QList<HelpTopic> &topics, std::optional<HelpTopic> topic)
{
    return !topic || topics.contains(*topic);
}

// A folded card of the hub: its title in bold, an accent glyph before it.
ElegantAccordion *helpAccordion(const QString &title, QWidget *body, const QString &glyph, const QString &name)
{
    auto *header = kit::text(TextRole::BodyLarge, title, {}, 600);
    header->setWordWrap(true);
    ElegantLabel *leading = kit::text(TextRole::BodyMedium, glyph, [] { return AppTheme::accent(); });
    leading->setFixedWidth(20);
    ElegantAccordionOptions options;
    options.header = header;
    options.body = body;
    options.leading = leading;
    auto *accordion = new ElegantAccordion(options);
    accordion->setObjectName(name);
    return accordion;
}

// Opens one of the hub's filter menus under its button; the pick applies only while the page lives.
template<typename T, typename Apply>
void showHelpFilterMenu(
    HelpHubPage *page, QWidget *anchor, const QList<ElegantPopupItem<T>> &items, int width, Apply apply)
{
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = width;
    showOwnedPopup<T>(
        page, anchor, items, [page, apply](const T &value) { apply(page, value); }, options);
}

} // namespace

// The context is held by reference, so it must outlive the page. The controls are made before the
// frame because rows() reads the search field, and the button labels are made from filters that
// are already set.
HelpHubPage::HelpHubPage(const PageContext &context, BrandPagesSetup setup, std::optional<HelpItemType> initialType,
    std::optional<HelpTopic> initialTopic, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(setup)
    , m_topic(initialTopic)
{
    setObjectName(QStringLiteral("helpHubPage"));
    // Without an initial type the filter stays at All, its default.
    if (initialType)
        m_type = *initialType == HelpItemType::Prompt ? HelpTypeFilter::Prompts : HelpTypeFilter::HowTos;

    auto [controls, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    m_search = new PageSearchField(QStringLiteral("Search prompts and how-tos"));
    connect(m_search, &PageSearchField::textChanged, this, [this] { refresh(); });
    row->addWidget(m_search, 1);
    m_typeButton = new ElegantDropdownButton(typeLabel(m_type));
    m_typeButton->setObjectName(QStringLiteral("helpTypeButton"));
    m_typeButton->setOnTap([this] { openTypeMenu(); });
    row->addWidget(m_typeButton);
    m_topicButton = new ElegantDropdownButton(m_topic ? helpcatalogue::label(*m_topic) : QStringLiteral("All topics"));
    m_topicButton->setObjectName(QStringLiteral("helpTopicButton"));
    m_topicButton->setOnTap([this] { openTopicMenu(); });
    row->addWidget(m_topicButton);

    PageFrameSpec frame;
    frame.title = QStringLiteral("Help");
    frame.introCard = new PageIntroCard(QStringLiteral("profile.help"), QStringLiteral("Help"),
        QStringLiteral("Things you can ask me to do, and step-by-step guides. Copy a prompt into chat, or follow a "
                       "how-to. Search or filter to find what you need."));
    frame.header = new ElegantFilterBar(controls);
    frame.maxWidth = 1280;
    frame.padding = { 16, 16, 16, 32 };
    // rows() looks at the filters when it is called, so a setter has to store its value before it
    // calls refresh().
    frame.content = [this] { return rows(); };
    m_frame = pagehost::fillWithFrame(this, frame, nullptr);
}

QString HelpHubPage::typeLabel(HelpTypeFilter type)
{
    switch (type) {
    case HelpTypeFilter::Prompts:
        return QStringLiteral("Prompts");
    case HelpTypeFilter::HowTos:
        return QStringLiteral("How-tos");
    case HelpTypeFilter::All:
        // All shares the return after the switch, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("All types");
}

// Walks the topics in catalogue order and collects under each the entries whose primary topic it
// is. An entry is therefore not repeated under its other topics. Take a how-to with primary topic
// A that also has B: with the filter on B it passes topicOk(), is skipped while the loop is at B,
// and comes out in group A.
QList<HelpGroup> HelpHubPage::groups(HelpTypeFilter type, std::optional<HelpTopic> topic, const QString &search)
{
    // Trimmed and lowered once for all comparisons; a search of spaces alone becomes empty and
    // filters nothing.
    const QString query = search.trimmed().toLower();
    QList<HelpGroup> out;
    for (const HelpTopic group : helpcatalogue::topics()) {
        HelpGroup made { group, {}, {} };
        // Each kind is left out only when the other one is chosen, so All runs both loops.
        if (type != HelpTypeFilter::Prompts)
            for (const HelpHowTo &howTo : helpcatalogue::howTos()) {
                if (howTo.primaryTopic() != group || !topicOk(howTo.topics, topic))
                    continue;
                QStringList texts { howTo.title, howTo.summary };
                for (const HelpStep &step : howTo.steps)
                    texts.append(step.text);
                if (matchesQuery(texts, query))
                    made.howTos.append(howTo);
            }
        if (type != HelpTypeFilter::HowTos)
            for (const HelpPrompt &prompt : helpcatalogue::prompts()) {
                if (prompt.primaryTopic() != group || !topicOk(prompt.topics, topic))
                    continue;
                if (matchesQuery(QStringList { prompt.question } + prompt.prompts, query))
                    made.prompts.append(prompt);
            }
        // Groups without entries are dropped, so an empty result means that nothing matched, which
        // rows() relies on.
        if (!made.howTos.isEmpty() || !made.prompts.isEmpty())
            out.append(made);
    }
    return out;
}

void HelpHubPage::setTypeFilter(HelpTypeFilter type)
{
    m_type = type;
    m_typeButton->setLabel(typeLabel(type));
    refresh();
}

// An empty optional stands for all topics, in the filter as well as in the label.
void HelpHubPage::setTopic(std::optional<HelpTopic> topic)
{
    m_topic = topic;
    m_topicButton->setLabel(topic ? helpcatalogue::label(*topic) : QStringLiteral("All topics"));
    refresh();
}

void HelpHubPage::refresh()
{
    m_frame->refresh();
}

// Describes the list without building any card itself. The keys carry a prefix for their kind, so
// a how-to and a prompt with the same wording stay apart; within a kind the title or question has
// to be unique.
QList<KeyedColumn::Entry> HelpHubPage::rows() const
{
    QList<KeyedColumn::Entry> entries;
    const QList<HelpGroup> shown = groups(m_type, m_topic, m_search ? m_search->text() : QString());
    // Nothing found gives one row with a hint in place of the groups.
    if (shown.isEmpty()) {
        entries.append({ QStringLiteral("empty"), {},
            [](QWidget *) -> QWidget * {
                auto [box, column] = kit::columnBox(QString(), { 0, 32, 0, 32 }, 10);
                ElegantLabel *icon
                    = kit::text(TextRole::HeadlineMedium, QStringLiteral("⌕"), [] { return AppTheme::txtTertiary(); });
                icon->setAlignment(Qt::AlignHCenter);
                column->addWidget(icon);
                ElegantLabel *text = kit::text(TextRole::BodyMedium,
                    QStringLiteral("Nothing matches that yet. Try a different word or clear the filters."),
                    [] { return AppTheme::txtSecondary(); });
                text->setObjectName(QStringLiteral("helpEmpty"));
                text->setWordWrap(true);
                text->setAlignment(Qt::AlignHCenter);
                column->addWidget(text);
                return box;
            },
            {} });
        return entries;
    }
    bool first = true;
    for (const HelpGroup &group : shown) {
        const QString label = helpcatalogue::label(group.topic);
        // The heading's top margin depends on its place: 0 for the first group, 16 for later ones.
        // The second value changes along with it, so when filtering removes the leading group, the
        // next one goes from "" to "first".
        entries.append({ QStringLiteral("group:") + help_topic::toWire(group.topic), first ? "first" : "",
            [label, first](QWidget *) -> QWidget * {
                auto *box = new QWidget;
                auto *column = new QVBoxLayout(box);
                column->setContentsMargins(0, first ? 0 : 16, 0, 0);
                ElegantLabel *heading = makeElegantSectionLabel(label);
                heading->setObjectName(QStringLiteral("helpGroup"));
                column->addWidget(heading);
                return box;
            },
            {} });
        first = false;
        // The builders copy the entry, because the loop variables refer to a local list that is
        // gone once rows() returns. Only a how-to with an action carries "busy" or "idle": no
        // other card depends on m_generating.
        for (const HelpHowTo &howTo : group.howTos)
            entries.append(
                { QStringLiteral("howto:") + howTo.title, howTo.action ? (m_generating ? "busy" : "idle") : "",
                    [this, howTo](QWidget *) { return howToCard(howTo); }, {} });
        for (const HelpPrompt &prompt : group.prompts)
            entries.append({ QStringLiteral("prompt:") + prompt.question, {},
                [this, prompt](QWidget *) { return promptCard(prompt); }, {} });
    }
    return entries;
}

// Builds the summary, the numbered steps and, if the how-to has an action, its button. The method
// is const but records the button in m_actions, which is mutable for that reason.
QWidget *HelpHubPage::howToCard(const HelpHowTo &howTo) const
{
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 10);
    ElegantLabel *summary = kit::text(TextRole::BodyMedium, howTo.summary, [] { return AppTheme::txtSecondary(); });
    summary->setWordWrap(true);
    column->addWidget(summary);
    for (qsizetype i = 0; i < howTo.steps.size(); ++i) {
        auto *step = new QHBoxLayout;
        step->setSpacing(8);
        // Steps count from 1 for the reader: index 0 shows as "1.". The fixed width below keeps
        // the step texts aligned.
        ElegantLabel *number = kit::text(
            TextRole::BodyMedium, QString::number(i + 1) + u'.', [] { return AppTheme::accent(); }, 600);
        number->setFixedWidth(24);
        step->addWidget(number, 0, Qt::AlignTop);
        ElegantLabel *text = kit::text(TextRole::BodyMedium, howTo.steps.at(i).text);
        text->setObjectName(QStringLiteral("helpStep"));
        text->setWordWrap(true);
        step->addWidget(text, 1);
        column->addLayout(step);
    }
    if (howTo.action) {
        // The cast is needed because the click starts a non-const coroutine from a const builder.
        // The guarded pointer turns a click into nothing once the page is gone.
        QPointer<HelpHubPage> self(const_cast<HelpHubPage *>(this));
        auto *button = new PrimaryButton(howTo.action->label, [self] {
            if (self)
                detachTask(self->generateSupporterPdf(), self, "building the invite PDF");
        });
        button->setObjectName(QStringLiteral("helpAction"));
        // Held here, so building the PDF disables it without folding the card.
        button->setEnabled(!m_generating);
        // Remembered so that enableActions() can reach buttons already on screen; a card built
        // later takes its state from m_generating above.
        m_actions.append(button);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    return helpAccordion(howTo.title, body, QStringLiteral("☰"), QStringLiteral("helpHowTo"));
}

// One block per example, each with its own copy button. The handler holds the example by value,
// since the loop variable is only a reference into the prompt passed in.
QWidget *HelpHubPage::promptCard(const HelpPrompt &prompt) const
{
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    QPointer<HelpHubPage> self(const_cast<HelpHubPage *>(this));
    for (const QString &example : prompt.prompts) {
        auto *block = new FilledBox([] { return AppTheme::bgSecondary(); });
        block->setObjectName(QStringLiteral("helpExample"));
        auto *line = new QHBoxLayout(block);
        line->setContentsMargins(12, 10, 8, 10);
        line->setSpacing(8);
        QLabel *text = kit::selectableText(TextRole::BodyMedium, example);
        text->setObjectName(QStringLiteral("helpExampleText"));
        line->addWidget(text, 1);
        auto *copyButton = new TextActionButton(QStringLiteral("⧉"), [self, example] {
            if (self)
                detachTask(self->copy(example), self, "copying an example prompt");
        });
        copyButton->setObjectName(QStringLiteral("helpCopy"));
        copyButton->setToolTip(QStringLiteral("Copy"));
        line->addWidget(copyButton, 0, Qt::AlignTop);
        column->addWidget(block);
    }
    return helpAccordion(prompt.question, body, QStringLiteral("“"), QStringLiteral("helpPrompt"));
}

// The current type is marked as selected each time the menu opens, so the items are made afresh.
void HelpHubPage::openTypeMenu()
{
    QList<ElegantPopupItem<HelpTypeFilter>> items;
    for (const HelpTypeFilter type : { HelpTypeFilter::All, HelpTypeFilter::Prompts, HelpTypeFilter::HowTos }) {
        ElegantPopupItem<HelpTypeFilter> item { type, typeLabel(type) };
        if (type == HelpTypeFilter::All)
            item.svgAsset = helpcatalogue::filterIcon();
        item.selected = type == m_type;
        items.append(item);
    }
    showHelpFilterMenu(this, m_typeButton, items, 190,
        [](HelpHubPage *page, const HelpTypeFilter &type) { page->setTypeFilter(type); });
}

// Items carry int and not HelpTopic, because the list needs one value that is no topic. This works
// as long as the topics' own numbers are not negative.
void HelpHubPage::openTopicMenu()
{
    // -1 stands for every topic.
    QList<ElegantPopupItem<int>> items;
    ElegantPopupItem<int> all { -1, QStringLiteral("All topics") };
    all.svgAsset = helpcatalogue::filterIcon();
    all.selected = !m_topic;
    items.append(all);
    for (const HelpTopic topic : helpcatalogue::topics()) {
        ElegantPopupItem<int> item { int(topic), helpcatalogue::label(topic) };
        item.svgAsset = helpcatalogue::icon(topic);
        // An empty optional equals no topic, so with no filter set only "All topics" is marked.
        item.selected = m_topic == topic;
        items.append(item);
    }
    showHelpFilterMenu(this, m_topicButton, items, 230, [](HelpHubPage *page, const int &topic) {
        // Reverses the encoding: -1 becomes an empty optional, any other number the topic it was
        // cast from.
        page->setTopic(topic < 0 ? std::nullopt : std::optional(static_cast<HelpTopic>(topic)));
    });
}

// Takes the text by value so that the coroutine owns it. Nothing is awaited; the co_return is what
// makes this a coroutine that can be passed to detachTask().
QCoro::Task<void> HelpHubPage::copy(QString example)
{
    if (m_context.clipboard)
        m_context.clipboard->setText(example);
    m_context.toast(ToastVariant::Success, QStringLiteral("Copied. Paste it into chat with me."));
    co_return;
}

// Posts the request, reads the link from the answer and opens it, then reports the outcome in a
// toast. Any failure on the way, including an exception, ends in the error toast and enables the
// buttons again.
QCoro::Task<void> HelpHubPage::generateSupporterPdf()
{
    // There is no suspension between this test and setting the flag, so two quick clicks cannot
    // both get through.
    if (m_generating || !m_setup.client)
        co_return;
    m_generating = true;
    enableActions();
    m_context.toast(ToastVariant::Info, QStringLiteral("Preparing your invite PDF…"));
    // The page can be destroyed while the request is out. After the await, members are reached
    // only through this pointer, and only once it has been checked.
    QPointer<HelpHubPage> self(this);
    DioClient *client = m_setup.client;
    QString signedUrl;
    bool failed = false;
    // The exception is turned into a flag so that control always reaches the reset at the end;
    // otherwise m_generating would stay true and the buttons disabled.
    try {
        // The service builds a document for each request: sent once.
        QCoro::Task<HttpResponse> posting
            = client->post(DioClient::url(QStringLiteral("/supporters/onboarding-pdf")), RequestBody().sentOnce());
        const HttpResponse response = co_await std::move(posting);
        // A missing or wrongly typed level gives an empty object and at last an empty string. A
        // body such as {"data": null} thus counts as a failure without a separate check.
        signedUrl = response.json()
                        .toObject()
                        .value(QStringLiteral("data"))
                        .toObject()
                        .value(QStringLiteral("signedUrl"))
                        .toString();
    } catch (...) {
        failed = true;
    }
    // With the page gone there is nobody to tell, so neither the link nor a toast is opened.
    if (!self)
        co_return;
    // Opened only through the one opener, which lets http and https out;
    // the toast says it is ready only when the browser took it.
    const bool opened = !failed && !signedUrl.isEmpty() && ExternalUrlOpener::open(QUrl(signedUrl));
    if (opened)
        self->m_context.toast(ToastVariant::Success, QStringLiteral("Your invite PDF is ready to save or share."));
    else
        self->m_context.toast(ToastVariant::Error, kPdfFailed);
    // Cleared before enableActions(), which derives the buttons' state from it.
    self->m_generating = false;
    self->enableActions();
}

void HelpHubPage::enableActions()
{
    // Cards that were torn down leave null pointers behind. They have to go first, as the loop
    // uses each button without a check.
    m_actions.removeAll(nullptr);
    for (const QPointer<PrimaryButton> &button : std::as_const(m_actions))
        button->setEnabled(!m_generating);
}
