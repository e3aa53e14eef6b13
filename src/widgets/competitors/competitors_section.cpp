/*
 * Shows the tracked competitors in a card that redraw() rebuilds from m_loading, m_failed and
 * m_competitors, so code that changes these calls redraw() afterwards. The constructor draws the
 * loading state and starts load(), which fills the list. A removal takes the row out before the
 * service answers and puts it back on refusal. The add panel closes itself after a successful add,
 * then hands the section a newly read list, or none, which makes the section load by itself. The
 * coroutines can outlive their widget, so they test a QPointer before touching members after a
 * wait.
 */
#include "widgets/competitors/competitors_section.h"

#include "services/work/competitor_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/select_chip.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace competitors {
namespace {

const QColor kOrange = QColor::fromRgba(0xFFD97548);

// The first text is the value kept in m_platform and passed to the service, the second is what the
// chip shows. The panel's initial m_platform has to equal one of the first texts, or no chip
// starts out selected.
const QList<QPair<QString, QString>> kPlatforms { { QStringLiteral("TWITTER"), QStringLiteral("Twitter / X") },
    { QStringLiteral("LINKEDIN"), QStringLiteral("LinkedIn") },
    { QStringLiteral("INSTAGRAM"), QStringLiteral("Instagram") },
    { QStringLiteral("YOUTUBE"), QStringLiteral("YouTube") } };

// Only a label: it takes no clicks itself, so callers put it, or the box around it, inside
// tappable().
QWidget *accentLine(const QString &text, const QString &name)
{
    auto *label = kit::text(
        TextRole::BodyMedium, text + QStringLiteral("  →"), [] { return kOrange; }, 600);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QWidget *container(QWidget *child)
{
    auto *card = new ElegantCard;
    card->contentLayout()->addWidget(child);
    return card;
}

QWidget *tappable(QWidget *child, std::function<void()> onTap)
{
    auto *area = new TapArea(std::move(onTap));
    auto *layout = kit::columnLayout(area, { 0, 0, 0, 0 });
    layout->addWidget(child);
    return area;
}

} // namespace
} // namespace competitors

using namespace competitors;

CompetitorsSection::CompetitorsSection(DioClient &client, ModalHost &modals, QWidget *parent)
    : QWidget(parent)
    , m_client(client)
    , m_modals(modals)
{
    setObjectName(QStringLiteral("competitorsSection"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    auto *header = new QHBoxLayout;
    auto *title = kit::text(
        TextRole::LabelMedium, QStringLiteral("WHO ARE YOUR COMPETITORS?"), [] { return AppTheme::txtSecondary(); },
        500);
    header->addWidget(title, 1);
    auto *add = new CleanButton(QStringLiteral("+ Add"), CleanButtonVariant::Ghost, [this] { showAddDialog(); });
    add->setObjectName(QStringLiteral("addCompetitorChip"));
    add->setLabelColor([] { return kOrange; });
    header->addWidget(add);
    column->addLayout(header);
    m_body = new QWidget;
    // redraw() fetches this layout and uses it without a null check, so it has to be in place
    // before the first call.
    kit::columnLayout(m_body, { 0, 0, 0, 0 });
    column->addWidget(m_body);
    // m_loading starts out true, so this draws the skeleton that stands until load() finishes.
    redraw();
    detachTask(load(), this, "reading the competitors");
}

// Does not set m_loading itself. A reload therefore leaves the present rows on screen while it
// waits, and a caller that wants the skeleton sets the flag and redraws first, as Retry does.
QCoro::Task<void> CompetitorsSection::load()
{
    QPointer<CompetitorsSection> self(this);
    CompetitorService service(m_client);
    std::optional<QList<Competitor>> list;
    try {
        // A failed read must not read as "no competitors".
        QCoro::Task<QList<Competitor>> reading = service.listCompetitors();
        list = co_await std::move(reading);
    } catch (const std::exception &) {
        // The service wrote the line.
    }
    // The section may have been deleted during the wait; from here on members are used.
    if (!self)
        co_return;
    m_loading = false;
    // A list with no entries still counts as a successful read and leads to the "No competitors
    // added yet" card. Only a throw leaves the optional unset.
    if (list) {
        m_competitors = std::move(*list);
        m_failed = false;
    } else {
        // A failed reload keeps the rows already shown; with none shown yet
        // the failure is said, with a way to ask again.
        m_failed = m_failed || m_competitors.isEmpty();
    }
    redraw();
}

void CompetitorsSection::redraw()
{
    auto *layout = static_cast<QVBoxLayout *>(m_body->layout());
    // takeAt() hands the item over to the caller, so it is deleted here. That does not delete the
    // widget it refers to, which is why the widget is dealt with separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() acts only once control is back in the event loop, so the old content
            // is hidden now to keep it from showing beside the new. Deleting at once would not do:
            // Retry calls redraw() from its own click handler, and the button must survive until
            // that handler returns.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    auto [inner, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    // The order of these tests matters. Loading comes first because Retry sets m_loading while
    // m_failed is still true, and failure comes before the empty list because both cases have no
    // rows.
    if (m_loading) {
        inner->setObjectName(QStringLiteral("competitorsLoading"));
        column->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 12, 0 } }));
        column->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 40, 0 } }));
        column->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 12, 0 } }));
        layout->addWidget(competitors::container(inner));
        return;
    }
    if (m_failed && m_competitors.isEmpty()) {
        inner->setObjectName(QStringLiteral("competitorsFailed"));
        auto *line = kit::text(TextRole::BodyMedium, QStringLiteral("I couldn't load your competitors."),
            [] { return AppTheme::txtSecondary(); });
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
        auto *retry = new TextActionButton(QStringLiteral("Retry"), [this] {
            // Without the flag the failure card would stay up during the new read, as load()
            // redraws only at its end.
            m_loading = true;
            redraw();
            detachTask(load(), this, "reading the competitors");
        });
        retry->setObjectName(QStringLiteral("retryCompetitors"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
        layout->addWidget(competitors::container(inner));
        return;
    }
    if (m_competitors.isEmpty()) {
        inner->setObjectName(QStringLiteral("competitorsEmpty"));
        auto *glyph = kit::text(TextRole::HeadlineSmall, QStringLiteral("👥"), [] { return kOrange; });
        glyph->setAlignment(Qt::AlignHCenter);
        column->addWidget(glyph);
        auto *line
            = kit::text(TextRole::BodyMedium, QStringLiteral("No competitors added yet"), [] { return kOrange; });
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
        column->addWidget(accentLine(QStringLiteral("Add Competitor"), QStringLiteral("addCompetitorEmpty")));
        // The whole content of the empty card opens the dialog, not just the "Add Competitor"
        // line.
        layout->addWidget(competitors::container(tappable(inner, [this] { showAddDialog(); })));
        return;
    }
    inner->setObjectName(QStringLiteral("competitorsList"));
    column->setSpacing(0);
    for (int i = 0; i < m_competitors.size(); ++i) {
        // Dividers go between rows only: three competitors get two, and the one after the loop
        // sets off the footer.
        if (i > 0)
            column->addWidget(new ElegantDivider(QMargins(12, 4, 12, 4)));
        column->addWidget(row(m_competitors.at(i)));
    }
    column->addWidget(new ElegantDivider(QMargins(0, 8, 0, 8)));
    column->addWidget(tappable(accentLine(QStringLiteral("Add Competitor"), QStringLiteral("addCompetitorFooter")),
        [this] { showAddDialog(); }));
    layout->addWidget(competitors::container(inner));
}

QWidget *CompetitorsSection::row(const Competitor &competitor)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("competitorRow"));
    row->setProperty("accountId", competitor.id);
    auto *line = kit::rowLayout(row, { 4, 6, 4, 6 });
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *handle = kit::text(
        TextRole::BodyMedium, competitor.handle, [] { return AppTheme::txtPrimary(); }, 600);
    handle->setObjectName(QStringLiteral("competitorHandle"));
    first->addWidget(handle);
    first->addWidget(new ElegantToneChip(competitor.platform.toLower(), ElegantTone::Info));
    first->addStretch();
    texts->addLayout(first);
    // The comparison is exact, so a name "Acme" beside a handle "acme" still gets its own line;
    // only an identical text is left out.
    if (competitor.name != competitor.handle) {
        auto *name = kit::text(TextRole::BodySmall, competitor.name, [] { return AppTheme::txtSecondary(); });
        name->setObjectName(QStringLiteral("competitorName"));
        texts->addWidget(name);
    }
    line->addLayout(texts, 1);
    // The closure holds its own copy of the competitor, since the reference passed in points into
    // m_competitors, which may be replaced before the click.
    auto *remove = new CleanButton(QStringLiteral("✕"), CleanButtonVariant::Ghost,
        [this, competitor] { detachTask(removeCompetitor(competitor), this, "removing a competitor"); });
    remove->setObjectName(QStringLiteral("removeCompetitor"));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setLabelColor([] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.6); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

// The competitor is taken by value so that it lives in the coroutine's frame. The row and the
// closure that started the removal are discarded by redraw() while the request is still under way.
QCoro::Task<void> CompetitorsSection::removeCompetitor(Competitor competitor)
{
    QPointer<CompetitorsSection> self(this);
    const QString text = QStringLiteral("Remove ") + competitor.name + QStringLiteral(" from your competitors?");
    std::optional<bool> answer;
    if (m_ask) {
        answer = co_await m_ask(text);
    } else {
        ElegantConfirmOptions options;
        options.title = QStringLiteral("Remove Competitor");
        options.body = text;
        options.confirmLabel = QStringLiteral("Remove");
        options.destructive = true;
        answer = co_await showElegantConfirm(this, options);
    }
    // An unset optional also compares unequal to true, so a dialog that ends without an answer
    // counts as a no. Only an explicit yes goes on.
    if (!self || answer != true)
        co_return;
    // The whole list is kept rather than the one entry, so a refusal brings the row back at its
    // old position: removing B from A, B, C shows A, C and then A, B, C again.
    const QList<Competitor> before = m_competitors;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    m_competitors.removeIf([&competitor](const Competitor &held) { return held.id == competitor.id; });
    // Drawn before the request is sent, so the row disappears without waiting for the service.
    redraw();
    CompetitorService service(m_client);
    const bool removed = co_await service.removeCompetitor(competitor.id);
    if (!self || removed)
        co_return;
    m_competitors = before;
    redraw();
    showError(this, QStringLiteral("Failed to remove competitor"), QStringLiteral("Please try again."));
}

QWidget *CompetitorsSection::showAddDialog()
{
    // submit() copies this callback and may call it after a long wait, when the section could be
    // gone, hence the guarded pointer instead of a plain this.
    QPointer<CompetitorsSection> self(this);
    auto *panel = new AddCompetitorPanel(m_client, [self](std::optional<QList<Competitor>> list) {
        if (!self)
            return;
        if (!list) {
            // Added, but the list could not be read again: the section asks
            // itself, keeping what it shows meanwhile.
            detachTask(self->load(), self.data(), "reading the competitors");
            return;
        }
        self->m_competitors = std::move(*list);
        // The list handed over counts as a successful read. Clearing both flags makes redraw()
        // show it even if the first load() is still running or had failed.
        self->m_failed = false;
        self->m_loading = false;
        self->redraw();
    });
    ModalOptions options;
    options.maxWidth = 400;
    m_modals.open(this, panel, options);
    return panel;
}

AddCompetitorPanel::AddCompetitorPanel(
    DioClient &client, std::function<void(std::optional<QList<Competitor>>)> onAdded, QWidget *parent)
    : QWidget(parent)
    , m_client(client)
    , m_onAdded(std::move(onAdded))
{
    setObjectName(QStringLiteral("addCompetitorPanel"));
    auto *card = new ElegantCard;
    card->setElevation(ElegantElevation::Lifted);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->addWidget(kit::text(
        TextRole::HeadlineSmall, QStringLiteral("Add Competitor"), [] { return AppTheme::txtPrimary(); }, 600));
    column->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("Track a competitor on social media"),
        [] { return AppTheme::txtSecondary(); }));
    column->addWidget(kit::text(
        TextRole::LabelMedium, QStringLiteral("Platform"), [] { return AppTheme::txtSecondary(); }, 600));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // The copy made in the capture gives each chip's closure its own value; before C++20 a
    // structured binding cannot be captured by name alone.
    for (const auto &[value, shown] : kPlatforms) {
        auto *chip = new SelectChip(shown, value == m_platform, [this, value = value] { choosePlatform(value); });
        chip->setObjectName(QStringLiteral("platform_") + value);
        m_chips.append({ value, chip });
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);
    ElegantTextFieldOptions handle;
    handle.label = QStringLiteral("Handle");
    handle.hint = QStringLiteral("e.g. @username");
    handle.autofocus = true;
    m_handle = new ElegantTextField(handle);
    m_handle->setObjectName(QStringLiteral("competitorHandleField"));
    column->addWidget(m_handle);
    ElegantTextFieldOptions label;
    label.label = QStringLiteral("Label (optional)");
    label.hint = QStringLiteral("e.g. Main rival");
    m_label = new ElegantTextField(label);
    m_label->setObjectName(QStringLiteral("competitorLabelField"));
    column->addWidget(m_label);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new CleanButton(QStringLiteral("Cancel"), CleanButtonVariant::Ghost, [this] { closeModal(this); });
    buttons->addWidget(cancel);
    m_add = new CleanButton(QStringLiteral("Add"), CleanButtonVariant::Primary,
        [this] { detachTask(submit(), this, "adding a competitor"); });
    m_add->setObjectName(QStringLiteral("addCompetitorButton"));
    buttons->addWidget(m_add);
    column->addLayout(buttons);
}

// Expects one of the values in kPlatforms. An empty one is ignored and keeps the current choice;
// any other text is stored unchecked, and if it matches no chip, none stays selected.
void AddCompetitorPanel::choosePlatform(const QString &value)
{
    if (value.isEmpty())
        return;
    m_platform = value;
    // The cast relies on m_chips holding only the SelectChip objects that the constructor put
    // there.
    for (const auto &[chipValue, chip] : m_chips)
        static_cast<SelectChip *>(chip)->setSelected(chipValue == value);
}

QCoro::Task<void> AddCompetitorPanel::submit()
{
    const QString handle = m_handle->text().trimmed();
    // A handle of blanks only trims to nothing and is dropped without a message. The second test
    // stops another click from sending the same add twice.
    if (handle.isEmpty() || m_submitting)
        co_return;
    // Set before the first wait, so a call that arrives while this one is suspended already sees
    // it.
    m_submitting = true;
    m_add->setLoading(true);
    const QString label = m_label->text().trimmed();
    QPointer<AddCompetitorPanel> self(this);
    // The client and the callback are taken into locals because the code after closeModal() must
    // not depend on the panel still existing. The client itself has to outlive the coroutine.
    DioClient &client = m_client;
    auto onAdded = m_onAdded;
    CompetitorService service(client);
    const bool added = co_await service.addCompetitor(m_platform, handle, label);
    if (!self)
        co_return;
    // On refusal the dialog stays open with its fields as typed, and the button is released so
    // that the user can try again.
    if (!added) {
        m_submitting = false;
        m_add->setLoading(false);
        showError(this, QStringLiteral("Failed to add competitor"), QStringLiteral("Please try again."));
        co_return;
    }
    // Closing comes before the second read, so the dialog does not wait for it. Below this line
    // only locals are used.
    closeModal(this);
    CompetitorService reader(client);
    std::optional<QList<Competitor>> list;
    try {
        QCoro::Task<QList<Competitor>> reading = reader.listCompetitors();
        list = co_await std::move(reading);
    } catch (const std::exception &) {
        // The service wrote the line; the section reads again itself.
    }
    // Called whether or not the read worked, as the competitor has been added either way; an unset
    // list tells the receiver to read for itself.
    if (onAdded)
        onAdded(std::move(list));
}
