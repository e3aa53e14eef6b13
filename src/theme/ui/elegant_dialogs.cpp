/*
 * Builds modal dialogs from one shared card style: confirm, info, unsaved changes, text prompt and
 * a loading overlay. The small helpers make the card, labels and button row; a public function
 * fills the card, opens it through the modal host, and the buttons close it by passing a value to
 * closeModal. The coroutine versions await that value and turn it into a typed answer, keeping an
 * empty optional for a dialog closed without one. Widgets can die while a coroutine is suspended,
 * so what is used after an await is held in a QPointer or checked again.
 */
#include "theme/ui/elegant_dialogs.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace {

// The colour is passed as a function rather than a value because the label calls it on each paint,
// so an open dialog follows a theme change.
ElegantLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyle(TextStyle { 18, 600, 0.2, 1.4, {} });
    label->setColorFunction([] { return AppTheme::txtPrimary(); });
    return label;
}

// `primary` is captured by value since the colour function outlives this call. It picks the
// stronger text colour, which the loading message uses because it has no title above it.
ElegantLabel *bodyLabel(const QString &text, QWidget *parent, bool primary = false)
{
    auto *label = new ElegantLabel(text, parent);
    label->setObjectName(QStringLiteral("dialogBody"));
    label->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
    label->setColorFunction([primary] { return primary ? AppTheme::txtPrimary() : AppTheme::txtSecondary(); });
    return label;
}

// The card is made without a parent; opening the modal takes it from there. Height-for-width is
// switched on because the labels wrap: a narrower card needs more lines, and without the flag the
// layout would not ask the card for its height at a given width.
ElegantCard *dialogCard()
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("dialogCard"));
    card->setPadding(QMargins(20, 20, 20, 20));
    card->setElevation(ElegantElevation::Lifted);
    card->setRadius(6);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    card->setSizePolicy(policy);
    return card;
}

TextActionButton *dialogTextButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new TextActionButton(label, std::move(onPressed), parent);
    button->setFontPx(14, 600);
    button->setBorderRadius(4);
    return button;
}

// The stretch goes in first, so buttons added later are pushed to the far end of the row. Spacing
// is zero, which leaves the gaps entirely to the callers' addSpacing calls.
QHBoxLayout *buttonRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    return row;
}

// A dialog card with a title over a plain message, ready for its buttons.
ElegantCard *messageCard(const QString &title, const QString &message)
{
    ElegantCard *card = dialogCard();
    QVBoxLayout *column = card->contentLayout();
    column->addWidget(titleLabel(title, card));
    column->addSpacing(8);
    column->addWidget(bodyLabel(message, card));
    column->addSpacing(16);
    return card;
}

} // namespace

ModalOverlay *openElegantConfirm(QWidget *context, ElegantConfirmOptions options)
{
    ElegantCard *card = dialogCard();
    QVBoxLayout *column = card->contentLayout();
    column->addWidget(titleLabel(options.title, card));
    // A body widget wins over body text when both are given. With neither, the title is followed
    // directly by the 16 px gap above the buttons.
    if (options.bodyWidget) {
        column->addSpacing(12);
        // Parenting the widget to the card hands over ownership, so it is deleted along with the
        // card.
        options.bodyWidget->setParent(card);
        column->addWidget(options.bodyWidget);
    } else if (options.body) {
        column->addSpacing(12);
        column->addWidget(bodyLabel(*options.body, card));
    }
    column->addSpacing(16);
    QHBoxLayout *row = buttonRow();
    // Cancel closes with an explicit false. That keeps it apart from a dismissal, which reaches
    // showElegantConfirm as an empty optional. The callback may hold the raw card pointer because
    // the button is the card's child.
    auto *cancel = dialogTextButton(
        options.cancelLabel, [card] { closeModal(card, false); }, card);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    row->addWidget(cancel);
    row->addSpacing(12);
    const auto accept = [card] { closeModal(card, true); };
    // The base pointer lets both kinds of button share the object name and the placement below.
    KitButtonBase *confirm = nullptr;
    if (options.destructive) {
        auto *red = dialogTextButton(options.confirmLabel, accept, card);
        red->setTextStyleColor([] { return AppTheme::error(); });
        confirm = red;
    } else {
        confirm = new PrimaryButton(options.confirmLabel, accept, card);
    }
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    row->addWidget(confirm);
    column->addLayout(row);
    return ModalHost::of(context).open(context, card, {});
}

// The button closes the card without a value, so a caller learns that the dialog closed but not
// how.
ModalOverlay *openElegantInfoDialog(
    QWidget *context, const QString &title, const QString &message, const QString &dismissLabel)
{
    ElegantCard *card = messageCard(title, message);
    QVBoxLayout *column = card->contentLayout();
    QHBoxLayout *row = buttonRow();
    auto *ok = new PrimaryButton(
        dismissLabel, [card] { closeModal(card); }, card);
    ok->setObjectName(QStringLiteral("dialogDismiss"));
    row->addWidget(ok);
    column->addLayout(row);
    return ModalHost::of(context).open(context, card, {});
}

QCoro::Task<std::optional<bool>> showElegantConfirm(QWidget *context, ElegantConfirmOptions options)
{
    QPointer<ModalOverlay> overlay = openElegantConfirm(context, std::move(options));
    const std::optional<QVariant> value = co_await ModalHost::result(overlay);
    if (!value)
        co_return std::nullopt;
    co_return value->toBool();
}

QCoro::Task<bool> confirmDestructive(
    QWidget *context, QString title, QString body, QString confirmLabel, QString cancelLabel)
{
    const QPointer<QWidget> self(context);
    ElegantConfirmOptions options;
    options.title = std::move(title);
    options.body = std::move(body);
    options.confirmLabel = std::move(confirmLabel);
    options.cancelLabel = std::move(cancelLabel);
    options.destructive = true;
    QCoro::Task<std::optional<bool>> asking = showElegantConfirm(context, std::move(options));
    const std::optional<bool> agreed = co_await asking;
    // Comparing the optional with true rejects both false (Cancel) and an empty optional
    // (dismissed). The context is tested after the await because it may have been destroyed while
    // the dialog was open.
    co_return agreed == true && !self.isNull();
}

QCoro::Task<void> showElegantInfoDialog(QWidget *context, QString title, QString message, QString dismissLabel)
{
    QPointer<ModalOverlay> overlay = openElegantInfoDialog(context, title, message, dismissLabel);
    co_await ModalHost::result(overlay);
}

QCoro::Task<std::optional<UnsavedChangesChoice>> showElegantUnsavedChanges(
    QWidget *context, QString message, QString title)
{
    ElegantCard *card = messageCard(title, message);
    QVBoxLayout *column = card->contentLayout();
    QHBoxLayout *row = buttonRow();
    // Given a choice, `answer` returns the click callback for it. The choice travels as an int and
    // is cast back at the end: Discard is 0, Save 1, Cancel 2. Discard being 0 is not confused
    // with a dismissal, since that yields no value at all. Reordering the enum is harmless as long
    // as both casts use the same type.
    const auto answer
        = [card](UnsavedChangesChoice choice) { return [card, choice] { closeModal(card, int(choice)); }; };
    auto *discard = dialogTextButton(QStringLiteral("Discard"), answer(UnsavedChangesChoice::Discard), card);
    discard->setObjectName(QStringLiteral("dialogDiscard"));
    row->addWidget(discard);
    row->addSpacing(8);
    auto *cancel = dialogTextButton(QStringLiteral("Cancel"), answer(UnsavedChangesChoice::Cancel), card);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    row->addWidget(cancel);
    row->addSpacing(8);
    auto *save = new PrimaryButton(QStringLiteral("Save"), answer(UnsavedChangesChoice::Save), card);
    save->setObjectName(QStringLiteral("dialogSave"));
    row->addWidget(save);
    column->addLayout(row);
    QPointer<ModalOverlay> overlay = ModalHost::of(context).open(context, card, { .countsForPresence = false });
    const std::optional<QVariant> value = co_await ModalHost::result(overlay);
    if (!value)
        co_return std::nullopt;
    co_return static_cast<UnsavedChangesChoice>(value->toInt());
}

QCoro::Task<bool> leaveAfterAskingToSave(QWidget *page, QString question, std::function<QCoro::Task<bool>()> save)
{
    QPointer<QWidget> alive(page);
    QCoro::Task<std::optional<UnsavedChangesChoice>> asking = showElegantUnsavedChanges(page, std::move(question));
    const std::optional<UnsavedChangesChoice> choice = co_await std::move(asking);
    // This test comes before the choice is looked at: once the page is gone there is nothing left
    // to keep open, and `save` must not run on its behalf.
    if (!alive)
        co_return true;
    if (choice == UnsavedChangesChoice::Discard)
        co_return true;
    // An empty optional also differs from Save, so a dismissed dialog keeps the page just as
    // Cancel does.
    if (choice != UnsavedChangesChoice::Save)
        co_return false;
    QCoro::Task<bool> saving = save();
    const bool saved = co_await std::move(saving);
    // The page is checked a second time because saving suspends too; if it vanished meanwhile the
    // answer is false, even after a successful save.
    co_return saved &&alive;
}

// --- ElegantLoadingController ---

ElegantLoadingController::ElegantLoadingController(
    QWidget *context, const QString &message, bool barrierDismissible, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_message(message)
    , m_barrierDismissible(barrierDismissible)
{ }

ElegantLoadingController::~ElegantLoadingController() = default;

// Does nothing while an overlay is showing or after dispose(), so repeated calls cannot stack
// overlays. The flag is raised before opening and lowered again either when no overlay comes back
// or when the overlay reports that it finished.
void ElegantLoadingController::open()
{
    if (m_showing || m_disposed)
        return;
    m_showing = true;
    auto *card = dialogCard();
    card->setObjectName(QStringLiteral("loadingCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new CircularLoader(card), 0, Qt::AlignVCenter);
    m_label = bodyLabel(m_message, card, true);
    m_label->setObjectName(QStringLiteral("loadingMessage"));
    // The stretch factor gives the message all the width the spinner leaves, so a long message
    // wraps within the 320 maximum set below.
    row->addWidget(m_label, 1);
    card->contentLayout()->addLayout(row);
    m_overlay = ModalHost::of(m_context).open(
        m_context, card, { .barrierDismissible = m_barrierDismissible, .maxWidth = 320 });
    if (!m_overlay) {
        m_showing = false;
        return;
    }
    // With `this` as the connection's context, Qt drops the connection when the controller is
    // destroyed, and a late signal cannot write to a dead object.
    connect(m_overlay, &ModalOverlay::finished, this, [this] { m_showing = false; });
}

QCoro::Task<void> ElegantLoadingController::show()
{
    open();
    co_await ModalHost::result(m_overlay);
}

// Only asks the overlay to finish; `m_showing` is cleared by the finished handler set up in
// open(). Calling it before opening or after closing has no effect.
void ElegantLoadingController::dismiss()
{
    if (!m_showing)
        return;
    if (m_overlay)
        m_overlay->finish();
}

// Sets a flag and closes nothing, so dismiss() has to be called as well, as withElegantLoading
// does. Afterwards open() and setMessage() are ignored.
void ElegantLoadingController::dispose()
{
    m_disposed = true;
}

// The text is stored even when no label exists, so a message set before open() is the one the card
// starts with. The label pointer turns null once its card is deleted.
void ElegantLoadingController::setMessage(const QString &message)
{
    if (m_disposed)
        return;
    m_message = message;
    if (m_label)
        m_label->setText(message);
}

void detail::openLoading(ElegantLoadingController &controller)
{
    // show() runs eagerly up to its wait for the close; nobody waits for it.
    detachTask(controller.show(), &controller, "showing the loading overlay");
}

QCoro::Task<std::optional<QString>> showElegantTextPrompt(QWidget *context, ElegantTextPromptOptions options)
{
    ElegantCard *card = dialogCard();
    QVBoxLayout *column = card->contentLayout();
    column->addWidget(titleLabel(options.title, card));
    column->addSpacing(12);
    auto *field = new ElegantTextField({ .label = options.fieldLabel, .autofocus = true }, card);
    field->setObjectName(QStringLiteral("dialogField"));
    field->setText(options.text);
    // Selecting must follow setText; the user's first keystroke then replaces the suggested text.
    field->lineEdit()->selectAll();
    field->setOnSubmitted([card](QString text) { closeModal(card, std::move(text)); });
    column->addWidget(field);
    column->addSpacing(16);
    QHBoxLayout *row = buttonRow();
    auto *cancel = dialogTextButton(
        options.cancelLabel, [card] { closeModal(card); }, card);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    row->addWidget(cancel);
    row->addSpacing(12);
    // The field is read when the button is pressed, not when the dialog is built, so the result
    // holds the user's edits.
    auto *confirm = new PrimaryButton(
        options.confirmLabel, [card, field] { closeModal(card, field->text()); }, card);
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    row->addWidget(confirm);
    column->addLayout(row);
    const std::optional<QVariant> value = co_await showModal(context, card);
    // Cancel passes no value and lands here together with dismissal. A confirmed empty string is a
    // different result: it is returned as an optional holding empty text, and callers that need
    // content must check for it.
    if (!value)
        co_return std::nullopt;
    co_return value->toString();
}
