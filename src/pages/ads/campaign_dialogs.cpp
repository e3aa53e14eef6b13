/*
 * Builds the modal dialogs that change a campaign's budget, its start and end dates, and its
 * time-of-day windows. A shared panel holds the title, intro, error line, buttons and save
 * sequence, and each dialog adds its own inputs to it. Save runs the dialog's startSave(), which
 * checks the input, locks the panel through beginSave(), asks the view model for the change and
 * hands that task to runSave(). When the task ends, finishSave() closes the overlay and shows a
 * toast. The schedule and window dialogs keep their values in members and rebuild their input
 * widgets from them after an edit, so a value must be stored before redraw() is called.
 */
#include "pages/ads/campaign_dialogs.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "view_models/ads_view_model.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Alpha comes first (0xAARRGGBB), so fromRgba() yields an opaque red.
constexpr QRgb kErrorRed = 0xFFD9534F;
constexpr char32_t kCalendarGlyph = 0xE063;

// The pattern fixes the order of the parts while the default locale supplies the month name, for
// example "Mar 7, 2025" in English.
QString fmtDate(const std::optional<QDate> &date)
{
    return date ? QLocale().toString(*date, QStringLiteral("MMM d, yyyy")) : QStringLiteral("Pick a date");
}

// A box with a leading glyph and a text that opens a picker; a small clear
// glyph after the text when clearing is offered.
class PickerBox : public ElegantCard
{
public:
    PickerBox(const QString &name, char32_t glyph, const QString &text, bool grey, std::function<void()> onTap,
        std::function<void()> onClear, QWidget *parent = nullptr)
        : ElegantCard(parent)
    {
        setObjectName(name);
        setElevation(ElegantElevation::Flat);
        setAccent([] { return AppTheme::bdrLight(); });
        setPadding({ 12, 10, 12, 10 });
        // A null onTap installs no handler, which is how the dialogs make a box inert while a save
        // runs.
        if (onTap)
            setOnTap(std::move(onTap));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *icon = new QWidget(this);
        icon->setFixedSize(16, 16);
        // The icon is a plain QWidget without a paintEvent of its own; this box draws the glyph
        // for it in eventFilter(), which recognises it by m_icon.
        icon->installEventFilter(this);
        m_glyph = glyph;
        m_icon = icon;
        row->addWidget(icon);
        auto *label = kit::text(
            TextRole::BodyMedium, text, grey ? [] { return AppTheme::txtTertiary(); } : std::function<QColor()> {});
        label->setObjectName(name + QStringLiteral("Text"));
        row->addWidget(label, 1);
        if (onClear) {
            auto *clear = new TextActionButton(QStringLiteral("✕"), std::move(onClear), this);
            clear->setObjectName(name + QStringLiteral("Clear"));
            clear->setToolTip(QStringLiteral("Clear"));
            row->addWidget(clear);
        }
        contentLayout()->addLayout(row);
    }

protected:
    // Paints the glyph in place of the icon's own paint event and returns true to end the handling
    // there. Other events, and those of other watched objects, go on to the card's filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_icon && event->type() == QEvent::Paint) {
            QPainter p(m_icon);
            Icon::paintGlyph(p, m_glyph, AppTheme::txtSecondary(), QRectF(m_icon->rect()), 14);
            return true;
        }
        return ElegantCard::eventFilter(watched, event);
    }

private:
    QWidget *m_icon = nullptr;
    char32_t m_glyph = kCalendarGlyph;
};

} // namespace

// Lays out title, intro, fields, error line and buttons from top to bottom. The intro text and the
// fields layout start empty; the derived constructor fills them through setIntro() and fields().
CampaignDialogPanel::CampaignDialogPanel(
    const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QString title, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_campaign(std::move(campaign))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ElegantCard(this);
    card->setElevation(ElegantElevation::Lifted);
    card->setRadius(6);
    card->setPadding({ 20, 20, 20, 20 });
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);
    auto *heading = kit::text(TextRole::HeadlineSmall, title, {}, 600);
    heading->setObjectName(QStringLiteral("campaignDialogTitle"));
    column->addWidget(heading);
    m_intro = kit::text(TextRole::BodyMedium, QString(), [] { return AppTheme::txtSecondary(); });
    m_intro->setObjectName(QStringLiteral("campaignDialogIntro"));
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(10);
    column->addLayout(m_fields);
    m_error = kit::text(TextRole::BodySmall, QString(), [] { return QColor::fromRgba(kErrorRed); });
    m_error->setObjectName(QStringLiteral("campaignDialogError"));
    m_error->setWordWrap(true);
    // Hidden from the start, because errorText() takes a hidden label to mean that there is no
    // error.
    m_error->hide();
    column->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    m_buttons = buttons;
    buttons->addStretch(1);
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { close(); }, this);
    m_cancel->setObjectName(QStringLiteral("campaignDialogCancel"));
    buttons->addWidget(m_cancel);
    m_save = new CleanButton(
        QStringLiteral("Save"), CleanButtonVariant::Primary, [this] { save(); }, this);
    m_save->setObjectName(QStringLiteral("campaignDialogSave"));
    m_save->setFixedHeight(44);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
}

std::optional<QString> CampaignDialogPanel::errorText() const
{
    // isHidden() looks at the label's own hide state, unlike isVisible(), so an error is reported
    // even while the dialog itself is not on screen yet.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

void CampaignDialogPanel::setIntro(const QString &intro)
{
    m_intro->setText(intro);
}

void CampaignDialogPanel::setError(std::optional<QString> error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// The Save button and Enter in the budget field both end up here; while a change is running, a
// second request is ignored rather than sent twice.
void CampaignDialogPanel::save()
{
    if (!m_saving)
        startSave();
}

// Clears the dialog's error line and locks the panel before the change is asked for. Without an ad
// account id (none or empty) it unlocks again, shows an error toast, closes the dialog and returns
// false; the caller must then return at once without calling the model.
bool CampaignDialogPanel::beginSave(adsrules::AdsAction action)
{
    setError(std::nullopt);
    setSaving(true);
    if (m_campaign.adAccountId && !m_campaign.adAccountId->isEmpty())
        return true;
    setSaving(false);
    m_context.toast(ToastVariant::Error, adsrules::missingAccountText(action));
    close();
    return false;
}

// Passes finishSave() everything it needs as arguments, so that the end of the change can be
// handled without touching a dialog that may be gone by then. The texts are made beforehand for
// the same reason.
void CampaignDialogPanel::runSave(
    QCoro::Task<AdMutationResult> change, QString success, QString fallback, const char *what)
{
    detachTask(finishSave(this, m_context, std::move(change), std::move(success), std::move(fallback)), &m_model, what);
}

// Locks or unlocks the panel. m_saving is set first because the savingChanged() overrides ask
// isSaving() when they update or rebuild their fields.
void CampaignDialogPanel::setSaving(bool saving)
{
    m_saving = saving;
    // The small white spinner stands in for the label while it saves.
    m_save->setLoading(saving);
    // An empty handler makes Cancel do nothing during a save; unlocking puts the closing handler
    // back.
    m_cancel->setOnPressed(saving ? std::function<void()> {} : [this] { close(); });
    savingChanged();
}

// For a dialog that has nothing to save: Save and Cancel are hidden and a Close button joins the
// same row. Call it once, since each call adds another button.
void CampaignDialogPanel::hideSave()
{
    m_save->hide();
    m_cancel->hide();
    auto *closeButton = new TextActionButton(
        QStringLiteral("Close"), [this] { close(); }, this);
    closeButton->setObjectName(QStringLiteral("campaignDialogClose"));
    m_buttons->addWidget(closeButton);
}

// Does nothing when the panel is not inside a modal overlay.
void CampaignDialogPanel::close()
{
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->finish();
}

// The parameters are taken by value so that they live in the coroutine's frame; references to the
// caller's locals would dangle once the coroutine is suspended.
QCoro::Task<void> CampaignDialogPanel::finishSave(QPointer<CampaignDialogPanel> dialog, PageContext context,
    QCoro::Task<AdMutationResult> change, QString success, QString fallback)
{
    const AdMutationResult result = co_await std::move(change);
    // The dialog can be destroyed during the wait, which leaves the QPointer null. If it is gone
    // or its overlay is no longer open, the result is dropped without a toast, whether it
    // succeeded or not.
    ModalOverlay *overlay = dialog ? ModalOverlay::of(dialog) : nullptr;
    if (!overlay || !overlay->isOpen())
        co_return;
    // The dialog closes on failure as well as on success, so the failure reason has to go in the
    // toast. The toast uses the coroutine's own context copy and needs nothing from the dialog
    // after this point.
    overlay->finish();
    if (result.ok)
        context.toast(ToastVariant::Success, success);
    else
        context.toast(ToastVariant::Error, result.reason.value_or(fallback));
}

// --- budget ---
BudgetDialog::BudgetDialog(const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent)
    : CampaignDialogPanel(context, model, std::move(campaign), QStringLiteral("Adjust budget"), parent)
{
    setObjectName(QStringLiteral("budgetDialog"));
    setIntro(adsrules::budgetIntro(m_campaign));
    fields()->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Amount"), {}, 600));
    auto *amountRow = new QHBoxLayout;
    m_prefix = kit::text(TextRole::BodyLarge, adsrules::currencyHint(m_campaign.metrics.currency), {}, 600);
    m_prefix->setObjectName(QStringLiteral("budgetCurrency"));
    amountRow->addWidget(m_prefix);
    ElegantTextFieldOptions options;
    options.hint = QStringLiteral("0");
    options.autofocus = true;
    options.inputHints = Qt::ImhFormattedNumbersOnly;
    // Lets digits and dots through, and the empty text too, so the field can be cleared. It checks
    // characters, not numbers: "1.2.3" and "0" can be typed and are refused by parseAmount() on
    // save.
    options.inputFilter = [](const QString &text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
    };
    options.onSubmitted = [this](const QString &) { save(); };
    m_amount = new ElegantTextField(options, this);
    m_amount->setObjectName(QStringLiteral("budgetAmount"));
    amountRow->addWidget(m_amount, 1);
    fields()->addLayout(amountRow);
    fields()->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Cadence"), {}, 600));
    auto *toggle = new ElegantSegmentedControl<QString>(
        { { QStringLiteral("DAILY"), QStringLiteral("Daily") },
            { QStringLiteral("LIFETIME"), QStringLiteral("Lifetime cap") } },
        m_type, [this](const QString &type) { setBudgetType(type); }, this);
    toggle->setObjectName(QStringLiteral("budgetCadence"));
    m_toggle = toggle;
    fields()->addWidget(toggle);
}

// The amount's error is shown under its field, not on the shared line, so this reports the field's
// text.
std::optional<QString> BudgetDialog::errorText() const
{
    return m_amount->errorText();
}

// Ignored during a save, so that m_type keeps matching the change that was sent even if this is
// called without the toggle.
void BudgetDialog::setBudgetType(const QString &type)
{
    if (!isSaving())
        m_type = type;
}

QString BudgetDialog::currencyPrefix() const
{
    return m_prefix->text();
}

// Switches the existing widgets on or off instead of rebuilding them, which keeps the typed amount
// in place.
void BudgetDialog::savingChanged()
{
    m_amount->setEnabledField(!isSaving());
    m_toggle->setEnabled(!isSaving());
}

// The amount is parsed before beginSave(), so bad input leaves the dialog unlocked and ready to be
// corrected.
void BudgetDialog::startSave()
{
    const std::optional<double> amount = adsrules::parseAmount(m_amount->text());
    if (!amount) {
        // Under the field, once: not again on the dialog's own line.
        m_amount->setErrorText(QStringLiteral("Enter an amount greater than zero."));
        return;
    }
    // beginSave() clears the dialog's own error line; the error under the field has to be cleared
    // here.
    m_amount->setErrorText(std::nullopt);
    if (!beginSave(adsrules::AdsAction::adjustBudget))
        return;
    const QString success = adsrules::budgetSuccess(*amount, m_campaign.metrics.currency, m_type, m_campaign.platform);
    auto change = m_model.setCampaignBudget(
        m_campaign.adAccountId, m_campaign.id, m_campaign.metrics.currency, m_campaign.platform, m_type, *amount);
    runSave(
        std::move(change), success, adsrules::fallbackFailure(adsrules::AdsAction::adjustBudget), "BudgetDialog::save");
}

// --- schedule ---

ScheduleDialog::ScheduleDialog(
    const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent)
    : CampaignDialogPanel(context, model, std::move(campaign), QStringLiteral("Change schedule"), parent)
{
    setObjectName(QStringLiteral("scheduleDialog"));
    setIntro(adsrules::scheduleIntro(m_campaign));
    redraw();
}

// Replaces both date boxes with new ones made from m_start, m_end and the saving state. The
// constructor's call finds no old boxes to remove.
void ScheduleDialog::redraw()
{
    // Later: the tap that asked for this redraw may come from inside them.
    for (QWidget *old : { m_startField, m_endField }) {
        if (old) {
            // deleteLater() acts only once control is back in the event loop; hiding now keeps the
            // old boxes from showing beside the new ones until then.
            old->hide();
            old->deleteLater();
        }
    }
    const bool open = !isSaving();
    const auto field = [this, open](const QString &name, const QString &label, const std::optional<QDate> &date,
                           std::function<void()> onTap, std::function<void()> onClear) {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(kit::text(TextRole::LabelLarge, label, {}, 600));
        // A missing date gives a grey placeholder and no clear glyph. While saving, a set date is
        // still shown but can be neither changed nor cleared.
        column->addWidget(new PickerBox(name, kCalendarGlyph, fmtDate(date), !date, open ? std::move(onTap) : nullptr,
            date && open ? std::move(onClear) : nullptr, box));
        return box;
    };
    m_startField = field(
        QStringLiteral("scheduleStart"), QStringLiteral("Starts"), m_start,
        [this] { detachTask(askStart(), this, "ScheduleDialog::askStart"); }, [this] { clearStart(); });
    m_endField = field(
        QStringLiteral("scheduleEnd"), QStringLiteral("Ends"), m_end,
        [this] { detachTask(askEnd(), this, "ScheduleDialog::askEnd"); }, [this] { clearEnd(); });
    fields()->addWidget(m_startField);
    fields()->addWidget(m_endField);
}

// An end before the new start is dropped, while one on the same day stays: with an end of Mar 8,
// picking Mar 10 clears it and picking Mar 8 keeps it.
void ScheduleDialog::pickStart(QDate date)
{
    m_start = date;
    if (m_end && *m_end < date)
        m_end.reset();
    setError(std::nullopt);
    redraw();
}

// Does not compare the date with the start; askEnd() sets the start as the picker's first date,
// and scheduleProblem() is asked again on save.
void ScheduleDialog::pickEnd(QDate date)
{
    m_end = date;
    setError(std::nullopt);
    redraw();
}

void ScheduleDialog::clearStart()
{
    m_start.reset();
    redraw();
}

void ScheduleDialog::clearEnd()
{
    m_end.reset();
    redraw();
}

// Opens the picker and stores the choice once it returns. Members are read before the wait;
// afterwards the dialog is reached through the QPointer alone, as it may have been destroyed while
// the picker was open.
QCoro::Task<void> ScheduleDialog::askStart()
{
    QPointer<ScheduleDialog> self(this);
    const QDate today = m_context.now().date();
    ElegantDatePickerOptions options;
    options.title = QStringLiteral("Starts");
    options.helpText = QStringLiteral("Pick a start date");
    // The range is counted in days from the context's today: on Mar 7, 2025 it runs from Mar 7,
    // 2024 to Mar 6, 2030.
    options.firstDate = today.addDays(-365);
    options.lastDate = today.addDays(1825);
    auto picking = showElegantDatePicker(this, QDateTime(m_start.value_or(today), QTime(0, 0)), options);
    const auto picked = co_await std::move(picking);
    // A picker closed without a choice leaves the stored date as it was.
    if (self && picked)
        self->pickStart(picked->date());
}

QCoro::Task<void> ScheduleDialog::askEnd()
{
    QPointer<ScheduleDialog> self(this);
    const QDate today = m_context.now().date();
    const QDate first = m_start.value_or(today);
    // Opens on the current end, else on the start, else on today, and never before the first date
    // offered. For example, with the start cleared, an end of Mar 1 and today Mar 7, the picker
    // opens on Mar 7.
    QDate initial = m_end.value_or(m_start.value_or(today));
    if (initial < first)
        initial = first;
    ElegantDatePickerOptions options;
    options.title = QStringLiteral("Ends");
    options.helpText = QStringLiteral("Pick an end date");
    options.firstDate = first;
    options.lastDate = today.addDays(1825);
    auto picking = showElegantDatePicker(this, QDateTime(initial, QTime(0, 0)), options);
    const auto picked = co_await std::move(picking);
    if (self && picked)
        self->pickEnd(picked->date());
}

// Rebuilding is what adds or removes the tap handlers, as redraw() reads isSaving() for them.
void ScheduleDialog::savingChanged()
{
    redraw();
}

// Dates are checked before the panel is locked, and a problem goes on the shared error line. A
// date left open is passed to the model as an empty optional.
void ScheduleDialog::startSave()
{
    if (const auto problem = adsrules::scheduleProblem(m_start, m_end)) {
        setError(problem);
        return;
    }
    if (!beginSave(adsrules::AdsAction::changeSchedule))
        return;
    const QString success = QStringLiteral("Schedule updated on ") + adsrules::platformTag(m_campaign.platform)
        + QStringLiteral(" — ") + adsrules::scheduleSummary(m_start, m_end) + u'.';
    auto change
        = m_model.setCampaignSchedule(m_campaign.adAccountId, m_campaign.id, m_campaign.platform, m_start, m_end);
    runSave(std::move(change), success, adsrules::fallbackFailure(adsrules::AdsAction::changeSchedule),
        "ScheduleDialog::save");
}

// --- time-of-day windows ---

DaypartingDialog::DaypartingDialog(
    const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent)
    : CampaignDialogPanel(context, model, std::move(campaign), QStringLiteral("Set time-of-day scheduling"), parent)
{
    setObjectName(QStringLiteral("daypartingDialog"));
    setIntro(adsrules::daypartingIntro(m_campaign));
    // For this platform the dialog is just the intro and a Close button: m_windows stays empty and
    // no cards are built.
    if (m_campaign.platform == QLatin1String("linkedin")) {
        hideSave();
        return;
    }
    m_windows = { adsrules::firstWindow() };
    redraw();
}

// Rebuilds the cards from m_windows. The handlers made here hold a window's index, so each change
// to the list must be followed by a redraw: after removing window 1 of 0, 1 and 2, the old window
// 2 answers to index 1.
void DaypartingDialog::redraw()
{
    // Without this return the empty list would still produce an "Add another window" button.
    if (m_campaign.platform == QLatin1String("linkedin"))
        return;
    if (m_cards) {
        // Later: the chip whose tap asked for this redraw is inside.
        m_cards->hide();
        m_cards->deleteLater();
    }
    m_cards = new QWidget(this);
    auto *column = new QVBoxLayout(m_cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    static const char *const kLetters[] = { "S", "M", "T", "W", "T", "F", "S" };
    static const char *const kNames[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    const bool saving = isSaving();
    for (int i = 0; i < m_windows.size(); ++i) {
        const adsrules::DayWindow &window = m_windows.at(i);
        auto *card = new ElegantCard(m_cards);
        card->setObjectName(QStringLiteral("window%1").arg(i));
        card->setPadding({ 12, 10, 12, 10 });
        auto *header = new QHBoxLayout;
        auto *title = kit::text(TextRole::LabelLarge, QStringLiteral("Window ") + QString::number(i + 1), {}, 600);
        title->setObjectName(QStringLiteral("windowTitle"));
        header->addWidget(title);
        header->addStretch(1);
        // The last window cannot be removed, so the glyph appears from two windows on.
        if (m_windows.size() >= 2 && !saving) {
            auto *remove = new TextActionButton(
                QStringLiteral("✕"), [this, i] { removeWindow(i); }, card);
            remove->setObjectName(QStringLiteral("windowRemove"));
            remove->setToolTip(QStringLiteral("Remove this window"));
            header->addWidget(remove);
        }
        card->contentLayout()->addLayout(header);
        auto *daysBox = new QWidget(card);
        auto *days = new FlowLayout(daysBox, 6, 6);
        for (int day = 0; day < 7; ++day) {
            const bool on = window.days.contains(day);
            // Day chips stay live while saving: the payload is already built.
            auto *chip = new ElegantCard(card);
            chip->setObjectName(QStringLiteral("day%1").arg(day));
            chip->setToolTip(QString::fromLatin1(kNames[day]));
            chip->setRadius(6);
            chip->setPadding({ 10, 6, 10, 6 });
            chip->setAccent(on ? std::optional<QColor>(AppTheme::accent()) : std::nullopt);
            chip->setOnTap([this, i, day] { toggleDay(i, day); });
            auto *letter = kit::text(TextRole::LabelLarge, QString::fromLatin1(kLetters[day]),
                on ? std::function<QColor()>([] { return AppTheme::accent(); })
                   : std::function<QColor()>([] { return AppTheme::txtTertiary(); }),
                on ? 700 : 500);
            letter->setObjectName(QStringLiteral("dayLetter"));
            letter->setAlignment(Qt::AlignCenter);
            chip->contentLayout()->addWidget(letter);
            // Exposes the chip's state as a property, so it can be read without comparing colours.
            chip->setProperty("selected", on);
            days->addWidget(chip);
        }
        card->contentLayout()->addWidget(daysBox);
        auto *times = new QHBoxLayout;
        // Captures the loop's locals by reference and is therefore called within this pass only;
        // the tap handler inside it outlives the pass and copies the index and the start flag.
        const auto timeBox = [&](const QString &name, const QString &label, QTime time, bool start) {
            auto *box = new QWidget(card);
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(kit::text(TextRole::LabelSmall, label, [] { return AppTheme::txtSecondary(); }));
            col->addWidget(new PickerBox(name, 0xE0A2, adsrules::windowTime(time, QLocale()), false,
                saving ? std::function<void()> {} : std::function<void()>([this, i, start] {
                    detachTask(askTime(i, start), this, "DaypartingDialog::askTime");
                }),
                {}, box));
            times->addWidget(box, 1);
        };
        timeBox(QStringLiteral("windowFrom"), QStringLiteral("From"), window.start, true);
        timeBox(QStringLiteral("windowTo"), QStringLiteral("To"), window.end, false);
        card->contentLayout()->addLayout(times);
        column->addWidget(card);
    }
    // At the limit the button is left out; during a save below the limit it stays visible but does
    // nothing.
    if (m_windows.size() < adsrules::kMaxWindows) {
        auto *add = new TextActionButton(
            QStringLiteral("+ Add another window"), saving ? std::function<void()> {} : [this] { addWindow(); },
            m_cards);
        add->setObjectName(QStringLiteral("addWindow"));
        add->setTextStyleColor([] { return AppTheme::accent(); });
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    fields()->addWidget(m_cards);
}

// Days are kept in the order they were tapped, not by weekday: adding Sunday to 1, 2 gives 1, 2,
// 0. Taking out the last day leaves an empty list, which is not refused here; windowsProblem()
// looks at the windows on save.
void DaypartingDialog::toggleDay(int window, int day)
{
    if (window < 0 || window >= m_windows.size())
        return;
    QList<int> &days = m_windows[window].days;
    if (days.contains(day))
        days.removeAll(day);
    else
        days.append(day);
    setError(std::nullopt);
    redraw();
}

// An index outside the list is ignored, as a picker may return after its window was removed. The
// new start is not compared with the end here.
void DaypartingDialog::setStart(int window, QTime time)
{
    if (window < 0 || window >= m_windows.size())
        return;
    m_windows[window].start = time;
    setError(std::nullopt);
    redraw();
}

void DaypartingDialog::setEnd(int window, QTime time)
{
    if (window < 0 || window >= m_windows.size())
        return;
    m_windows[window].end = time;
    setError(std::nullopt);
    redraw();
}

// Checks the limit itself, so it holds for calls that do not come from the button.
void DaypartingDialog::addWindow()
{
    if (m_windows.size() >= adsrules::kMaxWindows)
        return;
    m_windows.append(adsrules::addedWindow());
    setError(std::nullopt);
    redraw();
}

// Keeps at least one window, in addition to ignoring an index outside the list.
void DaypartingDialog::removeWindow(int window)
{
    if (m_windows.size() <= 1 || window < 0 || window >= m_windows.size())
        return;
    m_windows.removeAt(window);
    setError(std::nullopt);
    redraw();
}

// The index is checked before the picker opens and again by setStart() or setEnd() afterwards,
// because the list can change during the wait. It names a position, not a particular window.
QCoro::Task<void> DaypartingDialog::askTime(int window, bool start)
{
    QPointer<DaypartingDialog> self(this);
    if (window < 0 || window >= m_windows.size())
        co_return;
    ElegantTimePickerOptions options;
    options.helpText = start ? QStringLiteral("Window start") : QStringLiteral("Window end");
    const QTime initial = start ? m_windows.at(window).start : m_windows.at(window).end;
    auto picking = showElegantTimePicker(this, initial, options);
    const auto picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    if (start)
        self->setStart(window, *picked);
    else
        self->setEnd(window, *picked);
}

void DaypartingDialog::startSave()
{
    if (const auto problem = adsrules::windowsProblem(m_windows)) {
        setError(problem);
        return;
    }
    if (!beginSave(adsrules::AdsAction::setDayparting))
        return;
    const QString success = QStringLiteral("Time windows set on ") + adsrules::platformTag(m_campaign.platform)
        + QStringLiteral(" — I'll only run ads during the times you picked.");
    // The payload is built from the windows as they are now; chips tapped while the save runs
    // change the cards but not what was sent.
    auto change = m_model.setDayparting(
        m_campaign.adAccountId, m_campaign.id, m_campaign.platform, adsrules::windowsPayload(m_windows));
    runSave(std::move(change), success, adsrules::daypartingFallback(m_campaign.platform), "DaypartingDialog::save");
}

namespace {
// Takes over the panel, which is created without a parent. If the overlay does not open, nothing
// else would own the panel, so it is deleted here.
void openDialog(const PageContext &context, QWidget *over, QWidget *panel)
{
    ModalOptions options;
    options.countsForPresence = false;
    options.maxWidth = CampaignDialogPanel::kMaxWidth;
    options.edgeMargin = 24;
    if (!context.modals.open(over, panel, options))
        delete panel;
}
} // namespace

// The row is copied into the dialog, so the caller's row need not outlive this call. The model is
// kept by reference and has to outlive the dialog.
void showBudgetDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row)
{
    openDialog(context, over, new BudgetDialog(context, model, row));
}

void showScheduleDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row)
{
    openDialog(context, over, new ScheduleDialog(context, model, row));
}

void showDaypartingDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row)
{
    openDialog(context, over, new DaypartingDialog(context, model, row));
}
