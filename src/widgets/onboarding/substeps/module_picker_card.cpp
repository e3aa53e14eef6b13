/*
 * Reads a catalog of capabilities through the walker client, lists them in titled sections of
 * painted rows, and on Continue answers with the picked ids and starts the assisted setup
 * requests. The card owns the state that counts: picks, open rows and notes are held by id, and a
 * row only mirrors them. A click or an edit leaves the row as a signal carrying its id, the card
 * changes its own collections, then pushes the result back through the row's setters. Applying a
 * catalog replaces picks and notes and rebuilds the rows, while the set of open ids lives on
 * across reloads.
 */
#include "widgets/onboarding/substeps/module_picker_card.h"

#include "models/onboarding/pampering_hook.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/pampering_hook_strip.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kCheckbox = 18;
// Serves as the layout's top margin, the least height of a row and the height the name is centred
// in, so the painted line and the child widgets stay apart only while all of them use this value.
constexpr int kFirstLine = 44;
// 14 is the x at which paintEvent draws the box, so text starts at 14 + 18 + 12 = 44. The 14 is
// written out again there; change both together.
constexpr int kTextLeft = 14 + kCheckbox + 12;

// The rounded box one section's rows sit in.
class ListBox : public QWidget
{
public:
    ListBox() { setObjectName(QStringLiteral("modulePickerList")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Outline only. Children paint over their parent, so buildList keeps a margin of 1 around
        // the rows; without it their fills would cover this line.
        paintOutlinedRoundedRect(p, QRectF(rect()), Qt::NoBrush, AppTheme::bdrLight(), 12);
    }
};

} // namespace

// --- row ---

ModuleRow::ModuleRow(CapabilityEntry entry, bool odd, QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_odd(odd)
{
    // Reads m_entry because the parameter has already been moved from.
    setObjectName(QStringLiteral("module-row-") + m_entry.id);
    if (!m_entry.isDisabled())
        setCursor(Qt::PointingHandCursor);
    // The first line is painted: a list of 150 rows builds in one frame.
    // Only the description and the setup note, made when first needed, are
    // widgets of their own.
    kit::columnLayout(this, { kTextLeft, kFirstLine, 10, 0 }, 4);
    refresh();
}

// Names what the next click does, not the present state.
QString ModuleRow::expandText() const
{
    return m_expanded ? QStringLiteral("Less") : QStringLiteral("More info");
}

// Painting and hit testing share this rectangle, so the text and its click area can't drift apart.
// It follows the current wording: with a text 60 wide in a row 400 wide, the width is 76, the left
// edge 400 - 76 - 6 = 318 and the height 32.
QRect ModuleRow::expandRect() const
{
    const QFontMetrics metrics(AppTheme::textStyle(TextRole::LabelMedium).font());
    const int width = metrics.horizontalAdvance(expandText()) + 16;
    return { this->width() - width - 6, 6, width, kFirstLine - 12 };
}

QString ModuleRow::tag() const
{
    // Tested first, so an entry for which both conditions hold is tagged as needing setup.
    if (m_entry.requiresAssistedSetup)
        return QStringLiteral("Setup needed");
    if (m_entry.isDisabled())
        return QStringLiteral("Coming soon");
    return {};
}

// The first string is the lead above the field, the second the hint inside it. Categories are
// matched exactly, case included; an absent or unknown one falls through to the general wording at
// the end.
QPair<QString, QString> ModuleRow::noteCopy(const std::optional<QString> &category)
{
    const QString word = category.value_or(QString());
    if (word == QLatin1String("erp"))
        return { QStringLiteral("Your accounting or ERP tool needs a special setup. Tell us which one you use and our "
                                "team will connect it for you."),
            QStringLiteral("Which accounting or ERP tool do you use? e.g. Zoho Books, QuickBooks, Tally.") };
    if (word == QLatin1String("crm"))
        return { QStringLiteral("Your customer database needs a special setup. Tell us which one you use and our team "
                                "will connect it for you."),
            QStringLiteral("Which CRM or customer tool do you use? e.g. Zoho CRM, HubSpot, Salesforce.") };
    if (word == QLatin1String("pos"))
        return { QStringLiteral("Your billing or POS system needs a special setup. Tell us which one you use and our "
                                "team will connect it for you."),
            QStringLiteral("Which billing or POS system do you use?") };
    if (word == QLatin1String("camera_iot"))
        return { QStringLiteral("Cameras need a special setup. Our engineering team will reach out to help you get "
                                "connected."),
            QStringLiteral("Tell us what you'd like to keep an eye on, like footfall, staff activity, or specific "
                           "behaviour to watch for.") };
    return { QStringLiteral(
                 "This needs a special setup. Tell us more and our team will reach out to connect it for you."),
        QStringLiteral("Tell us which tool you use, or what you need.") };
}

// Emits nothing, so the card can push its state back without starting a loop. A disabled entry may
// be picked here too, but paintEvent still draws its box empty.
void ModuleRow::setPicked(bool picked)
{
    if (m_picked == picked)
        return;
    m_picked = picked;
    refresh();
}

void ModuleRow::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    refresh();
}

void ModuleRow::setNoteText(const QString &text)
{
    // Kept even when there is no field yet; ensureNote shows it later.
    m_pendingNote = text;
    // The comparison ends the round trip of an edit: the field reports its text, the card stores
    // it and calls this method again with the same text, which must not be written back into the
    // field being typed in.
    if (m_noteField && m_noteField->text() != text)
        m_noteField->setText(text);
}

// Builds the note once. From then on refresh only shows or hides it, so unpicking and picking
// again keeps the typed text.
void ModuleRow::ensureNote()
{
    if (m_note)
        return;
    // Made on the first pick only: most rows never need one.
    const auto [lead, hint] = noteCopy(m_entry.assistedCategory);
    m_note = new QWidget(this);
    m_note->setObjectName(QStringLiteral("moduleRowNote"));
    auto *column = kit::columnLayout(m_note, { 0, 6, 0, 0 }, 6);
    column->addWidget(substepparts::mutedLine(lead, QStringLiteral("moduleRowNoteLead")));
    ElegantTextFieldOptions options;
    options.hint = hint;
    options.minLines = 2;
    options.maxLines = 4;
    // The bare this is enough: the field becomes a descendant of the row and is destroyed with it.
    options.onChanged = [this](const QString &text) {
        m_pendingNote = text;
        emit noteEdited(m_entry.id, text);
    };
    m_noteField = new ElegantTextField(options);
    m_noteField->setObjectName(QStringLiteral("moduleRowNoteField"));
    m_noteField->setText(m_pendingNote);
    column->addWidget(m_noteField);
    // The cast relies on the constructor having given the row a vertical box layout. Appending
    // keeps the note below the description.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_note);
}

QSize ModuleRow::sizeHint() const
{
    // The layout's top margin is the painted first line. It is gone while
    // the row is being destroyed, when a sibling's teardown may still ask.
    if (!layout())
        return { 240, kFirstLine };
    const QSize below = layout()->sizeHint();
    // The layout has no bottom margin of its own, so 10 is added beneath it: a layout hint of 120
    // makes the row 130 high.
    return { std::max(below.width(), 240), std::max(below.height() + 10, kFirstLine) };
}

QSize ModuleRow::minimumSizeHint() const
{
    if (!layout())
        return { 0, kFirstLine };
    const QSize below = layout()->minimumSize();
    // A least width of 0 lets the row shrink freely; paintEvent then elides the name.
    return { 0, std::max(below.height() + 10, kFirstLine) };
}

// Brings the child widgets in line with the picked and expanded flags, and can be run any number
// of times. The description and the note are created at first need and afterwards only hidden, so
// the setters just change a flag and call this.
void ModuleRow::refresh()
{
    const bool disabled = m_entry.isDisabled();
    if (m_expanded && !m_description) {
        m_description = new ElegantLabel(m_entry.description, this);
        m_description->setObjectName(QStringLiteral("moduleRowDescription"));
        m_description->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        // Above the note, which may already be there.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_description);
    }
    if (m_description) {
        m_description->setColorFunction(disabled ? std::function<QColor()>([] { return AppTheme::txtTertiary(); })
                                                 : std::function<QColor()>([] { return AppTheme::txtSecondary(); }));
        m_description->setVisible(m_expanded);
    }
    const bool noteShown = m_picked && m_entry.requiresAssistedSetup;
    if (noteShown)
        ensureNote();
    if (m_note)
        m_note->setVisible(noteShown);
    // The box, the name, the tint and the "More info" text are painted, not widgets, so a changed
    // flag would not show in them without this repaint.
    update();
}

// Paints the first line from the outside in: the box on the left, "More info" on the right, then
// the name and its tag in what is left between them. A pick counts here only when the entry is not
// disabled.
void ModuleRow::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const bool disabled = m_entry.isDisabled();
    QColor background = m_odd ? AppTheme::bgSecondary() : AppTheme::bgCard();
    // The tint takes the place of the stripe instead of lying on top of it.
    if (m_picked && !disabled)
        background = AppTheme::withOpacity(AppTheme::accent(), AppTheme::isDark() ? 0.12 : 0.07);
    p.fillRect(rect(), background);

    const QRectF box(14, 12, kCheckbox, kCheckbox);
    if (m_picked && !disabled) {
        paintFilledRoundedRect(p, box, AppTheme::accent(), 5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The box spans 14 to 32 across and 12 to 30 down, so the tick runs from (18.5, 21.5) down
        // to (21.5, 25) and up to (28, 17).
        const QPointF tick[] = { { box.left() + 4.5, box.center().y() + 0.5 }, { box.left() + 7.5, box.bottom() - 5 },
            { box.right() - 4, box.top() + 5 } };
        p.drawPolyline(tick, 3);
    } else {
        p.setPen(QPen(disabled ? AppTheme::bdrLight() : AppTheme::bdrStrong(), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen width of 1.5, which keeps the whole stroke inside the 18 px
        // box.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }

    const QRect more = expandRect();
    QFont small = AppTheme::textStyle(TextRole::LabelMedium).font();
    p.setFont(small);
    p.setPen(AppTheme::txtSecondary());
    p.drawText(more, Qt::AlignCenter, expandText());

    // The weight is settled before measuring, since the heavier name of a picked row is wider and
    // may be elided sooner.
    QFont name = AppTheme::textStyle(TextRole::BodyMedium).withWeight(m_picked && !disabled ? 600 : 400).font();
    p.setFont(name);
    const QFontMetrics nameMetrics(name);
    const QString tagText = tag();
    QFont tagFont = AppTheme::textStyle(TextRole::LabelSmall).font();
    const QFontMetrics tagMetrics(tagFont);
    const int tagWidth = tagText.isEmpty() ? 0 : tagMetrics.horizontalAdvance(tagText) + 14;
    // With "More info" starting at 318 and a tag 74 wide, the name gets 318 - 44 - 8 - 82 = 184;
    // without a tag it gets 266. The lower bound of 0 covers rows too narrow for any name.
    const int room = std::max(0, more.left() - kTextLeft - 8 - (tagWidth ? tagWidth + 8 : 0));
    const QString shownName = nameMetrics.elidedText(m_entry.displayName, Qt::ElideRight, room);
    // Only as wide as the text shown, so that the tag follows the name directly. QRect::right() is
    // left + width - 1: a name 100 wide ends at 143 and its tag starts at 151.
    const QRect nameRect(kTextLeft, 0, nameMetrics.horizontalAdvance(shownName), kFirstLine);
    p.setPen(disabled ? AppTheme::txtTertiary() : AppTheme::txtPrimary());
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shownName);
    if (tagWidth) {
        // Follows the same precedence as tag(), so the colour matches the wording.
        const QColor tone = m_entry.requiresAssistedSetup ? AppTheme::accent() : AppTheme::txtTertiary();
        const int tagHeight = tagMetrics.height() + 6;
        const QRectF tagBox(nameRect.right() + 8, (kFirstLine - tagHeight) / 2.0, tagWidth, tagHeight);
        paintFilledRoundedRect(
            p, tagBox, AppTheme::withOpacity(tone, m_entry.requiresAssistedSetup ? 0.14 : 0.12), tagHeight / 2.0);
        p.setFont(tagFont);
        p.setPen(tone);
        p.drawText(tagBox, Qt::AlignCenter, tagText);
    }
}

// Qt delivers the release to the widget that took the press, even if the pointer has left it, so
// the bounds test lets a user cancel by dragging away. The release point decides between opening
// and picking.
void ModuleRow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !rect().contains(at))
        return QWidget::mouseReleaseEvent(event);
    // "More info" works on every row; the rest of the row picks.
    if (expandRect().contains(at))
        emit toggleExpand(m_entry.id);
    else if (!m_entry.isDisabled())
        emit togglePick(m_entry.id);
}

// --- card ---

ModulePickerCard::ModulePickerCard(
    SubstepDescriptor descriptor, SubstepOnCommit onCommit, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent)
    : QWidget(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
    , m_api(std::move(api))
{
    // load and submit both go through this client, and neither tests it for null.
    Q_ASSERT(m_api);
    setObjectName(QStringLiteral("modulePickerCard"));
    // One view at a time; only the shown one counts towards the height.
    m_stack = kit::columnLayout(this, { 0, 0, 0, 0 });

    m_loadingView = new OnboardingSkeleton;
    m_loadingView->setMinimumHeight(360);
    m_stack->addWidget(m_loadingView);

    m_errorView = new QWidget;
    m_errorView->setObjectName(QStringLiteral("modulePickerError"));
    auto *errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->addStretch(1);
    auto *errorText = new ElegantLabel(QStringLiteral("I couldn't load the setup options. Please try again."));
    errorText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    errorText->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    errorText->setColorFunction([] { return AppTheme::txtSecondary(); });
    errorColumn->addWidget(errorText);
    auto *retry = new TextActionButton(QStringLiteral("Retry"), [this] { load(); });
    retry->setObjectName(QStringLiteral("modulePickerRetry"));
    retry->setTextStyleColor([] { return AppTheme::accent(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(m_errorView);

    m_readyView = new QWidget;
    auto *readyColumn = kit::columnLayout(m_readyView, { 0, 0, 0, 0 }, 12);
    const QJsonValue hooks = config().value(QStringLiteral("pamperingHooks"));
    QList<QJsonValue> rawHooks;
    // Anything but an array, a missing key included, leaves the list empty; the strip is added all
    // the same.
    if (hooks.isArray()) {
        for (const QJsonValue &item : hooks.toArray())
            rawHooks.append(item);
    }
    readyColumn->addWidget(new PamperingHookStrip(PamperingHook::listFromJson(rawHooks)));
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("modulePickerBody"));
    QVBoxLayout *body = card->contentLayout();
    body->setSpacing(8);
    auto *title = new ElegantLabel(QStringLiteral("Here's what I've set up to work on for you"),
        AppTheme::textStyle(TextRole::HeadlineSmall), [] { return AppTheme::txtPrimary(); });
    body->addWidget(title);
    body->addWidget(substepparts::mutedLine(QStringLiteral("These power the outcomes you picked. Toggle anything."),
        QStringLiteral("modulePickerSubtitle")));
    // buildList empties and refills this widget alone, so the title above it and the button below
    // survive a reload.
    m_sections = new QWidget;
    m_sectionsColumn = kit::columnLayout(m_sections, { 0, 8, 0, 0 }, 8);
    body->addWidget(m_sections);
    // Gets its handler from refreshContinue, which first runs when a catalog is applied; until
    // then the view holding it is hidden.
    m_continue = new PrimaryButton(QStringLiteral("Continue"));
    m_continue->setObjectName(QStringLiteral("modulePickerContinue"));
    substepparts::addTrailing(body, m_continue);
    readyColumn->addWidget(card);
    readyColumn->addStretch(1);
    m_stack->addWidget(m_readyView);
    // Comes last because showPhase dereferences all three views.
    showPhase(Phase::loading);
}

ModulePickerCard::~ModulePickerCard() = default;

// The read waits until the card is first shown. Qt sends this event again whenever the card
// reappears, and m_started keeps that from reading the catalog anew and dropping the user's picks.
void ModulePickerCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    load();
}

// May be called again at any time, also while a read is running: the newer read wins, as runLoad
// sorts out by serial.
void ModulePickerCard::load()
{
    m_started = true;
    showPhase(Phase::loading);
    detachTask(runLoad(), this, "[ModulePickerCard] load");
}

QCoro::Task<void> ModulePickerCard::runLoad()
{
    // The card can be destroyed during the wait. No member may be touched afterwards until this
    // pointer has been tested.
    QPointer<ModulePickerCard> self(this);
    // Marks the read as the latest. If a first read holds 1 and a second raises the member to 2,
    // the first finds 1 != 2 on its return and leaves without changing the phase.
    const int serial = ++m_loadSerial;
    // A copy in the coroutine's own frame keeps the client alive for the whole wait, even if the
    // card goes first.
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    std::optional<ModulePickerCatalog> catalog;
    try {
        QCoro::Task<ModulePickerCatalog> reading = api->generateModulePicker();
        catalog = co_await std::move(reading);
    } catch (...) {
        // An error of any kind is turned into an empty result, so that a failed read passes the
        // same staleness test before it may show the error view.
        catalog.reset();
    }
    // A Retry pressed meanwhile owns the card now.
    if (!self || serial != m_loadSerial)
        co_return;
    if (!catalog) {
        showPhase(Phase::error);
        co_return;
    }
    applyCatalog(*catalog);
}

// The order matters: notes and picks are derived from the entries, the rows are built from all
// three, and only then is the view shown. m_expanded is left alone, so rows that were open before
// a reload open again.
void ModulePickerCard::applyCatalog(const ModulePickerCatalog &catalog)
{
    // A catalog in hand needs no read when the card first shows.
    m_started = true;
    m_entries.clear();
    m_entries.reserve(catalog.entries.size());
    for (const ModulePickerCatalogEntry &entry : catalog.entries)
        m_entries.append(CapabilityEntry::fromWire(entry));
    // Notes typed before a reload go with it.
    m_notes.clear();
    for (const CapabilityEntry &entry : std::as_const(m_entries)) {
        // The keys double as the list of ids that may hold a note; setNote turns away the others.
        if (entry.requiresAssistedSetup)
            m_notes.insert(entry.id, QString());
    }
    m_picked.clear();
    for (const CapabilityEntry &entry : std::as_const(m_entries)) {
        // Keeps an id that occurs twice from being picked twice. The picks start in catalog order.
        if (entry.defaultChecked && !m_picked.contains(entry.id))
            m_picked.append(entry.id);
    }
    buildList();
    showPhase(Phase::ready);
}

void ModulePickerCard::buildList()
{
    ++m_listBuilds;
    // The row pointers are borrowed from the widget tree, so they are dropped before the layout is
    // cleared; otherwise row() could hand out a retired one.
    m_rows.clear();
    // The old rows are hidden at once, so they answer no click meanwhile.
    RetiredWidgets::clearLayout(m_sectionsColumn);
    for (const CapabilitySection &section : capabilities::sections(m_entries)) {
        auto *label = makeElegantSectionLabel(section.title);
        label->setObjectName(QStringLiteral("modulePickerSectionTitle"));
        m_sectionsColumn->addWidget(label);
        auto *box = new ListBox;
        auto *column = kit::columnLayout(box, { 1, 1, 1, 1 }, 0);
        int position = 0;
        for (const CapabilityEntry &entry : section.entries) {
            // Striping starts afresh in each section: positions 0, 1, 2 give plain, odd, plain.
            auto *row = new ModuleRow(entry, position % 2 == 1);
            ++position;
            // State goes in before the signals are connected, so nothing the row emits while it is
            // being filled can reach the card.
            row->setPicked(m_picked.contains(entry.id));
            row->setExpanded(m_expanded.contains(entry.id));
            row->setNoteText(m_notes.value(entry.id));
            connect(row, &ModuleRow::togglePick, this, &ModulePickerCard::togglePick);
            connect(row, &ModuleRow::toggleExpand, this, &ModulePickerCard::toggleExpand);
            connect(row, &ModuleRow::noteEdited, this, &ModulePickerCard::setNote);
            column->addWidget(row);
            m_rows.append(row);
        }
        m_sectionsColumn->addWidget(box);
    }
    // The picks may have been replaced since the button last got its handler.
    refreshContinue();
}

QStringList ModulePickerCard::sectionTitles() const
{
    QStringList titles;
    for (const ElegantLabel *label : m_sections->findChildren<ElegantLabel *>(
             QStringLiteral("modulePickerSectionTitle"), Qt::FindDirectChildrenOnly))
        titles << label->text();
    return titles;
}

// Returns the first match, or null for an id without a row, which callers have to test for.
ModuleRow *ModulePickerCard::row(const QString &id) const
{
    for (ModuleRow *row : m_rows) {
        if (row->entry().id == id)
            return row;
    }
    return nullptr;
}

void ModulePickerCard::togglePick(const QString &id)
{
    const auto found = std::find_if(
        m_entries.cbegin(), m_entries.cend(), [&](const CapabilityEntry &entry) { return entry.id == id; });
    // This method can be called directly as well as by a row's signal, so unknown and disabled ids
    // are turned away here too.
    if (found == m_entries.cend() || found->isDisabled())
        return;
    // Order is kept and later reported. Picking again appends, so switching a off and on in [a, b,
    // c] gives [b, c, a].
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else
        m_picked.append(id);
    // Updates the one row instead of rebuilding the list, which leaves the other rows and their
    // note fields untouched.
    if (ModuleRow *target = row(id))
        target->setPicked(m_picked.contains(id));
    refreshContinue();
}

// Unlike togglePick, this accepts disabled entries, whose description can still be read.
void ModulePickerCard::toggleExpand(const QString &id)
{
    if (m_expanded.contains(id))
        m_expanded.remove(id);
    else
        m_expanded.insert(id);
    if (ModuleRow *target = row(id))
        target->setExpanded(m_expanded.contains(id));
}

// Unpicking does not touch the stored note, so it is back when the entry is picked again; submit
// walks the picks only and never sends the note of an unpicked entry.
void ModulePickerCard::setNote(const QString &id, const QString &text)
{
    if (!m_notes.contains(id))
        return;
    m_notes.insert(id, text);
    if (ModuleRow *target = row(id))
        target->setNoteText(text);
}

// Splits the picks in two. Ordinary ids go into the answer, those needing assisted setup go out as
// requests instead. With a and b picked, b needing setup in category "crm" and noted as " x ", the
// answer lists only a and the request carries "crm" and ["x"].
void ModulePickerCard::submit()
{
    if (m_picked.isEmpty())
        return;
    // Holds pointers into m_entries, so the list must not change before the loop below is done.
    QHash<QString, const CapabilityEntry *> byId;
    for (const CapabilityEntry &entry : std::as_const(m_entries))
        byId.insert(entry.id, &entry);
    OrderedJson reported = OrderedJson::array();
    const std::shared_ptr<OnboardingWalkerApi> api = m_api;
    for (const QString &id : std::as_const(m_picked)) {
        const CapabilityEntry *entry = byId.value(id, nullptr);
        if (!entry || !entry->requiresAssistedSetup) {
            reported.push_back(id.toStdString());
            continue;
        }
        // Guards the dereference in the request; without a category no request is made for this
        // pick.
        if (!entry->assistedCategory)
            continue;
        // A note of nothing but spaces counts as none and is sent as an empty list.
        const QString note = m_notes.value(id).trimmed();
        // Not awaited and outliving the card: the request holds its client.
        detachTask(api->requestAssistedConnect(
                       *entry->assistedCategory, note.isEmpty() ? QStringList() : QStringList { note }),
            nullptr, "[ModulePickerCard] assisted setup request");
    }
    OrderedJson outputs = OrderedJson::object();
    outputs["picked"] = std::move(reported);
    // With assisted picks alone the array is empty, and the answer is still given.
    answer(std::move(outputs));
}

// Has to follow every change to m_picked: the button holds an empty handler while nothing is
// picked, and submit otherwise.
void ModulePickerCard::refreshContinue()
{
    m_continue->setOnPressed(
        m_picked.isEmpty() ? std::function<void()>() : std::function<void()>([this] { submit(); }));
}

// Keeps exactly one of the three views visible and m_phase in step with it, so phase changes
// should go through here.
void ModulePickerCard::showPhase(Phase phase)
{
    m_phase = phase;
    m_loadingView->setVisible(phase == Phase::loading);
    m_errorView->setVisible(phase == Phase::error);
    m_readyView->setVisible(phase == Phase::ready);
}
