/*
 * Shows the leaders a user supports and lets the user change or end one of those relationships.
 * The list page fetches raw JSON entries and turns them into keyed rows, and a row's edit action
 * opens the editor through the navigator and waits for its result. The editor hands a FormPage
 * callbacks for its header, its save and its withdraw section, so the form drives the layout while
 * this code does the requests. Popping with true or with "withdrawn" is how the editor tells the
 * list to reload. Coroutines that use their page after a wait take a QPointer first and check it
 * on resuming.
 */
#include "pages/contacts/contact_rows.h"
#include "pages/leader/leader_card.h"
#include "pages/supporter/supporter_pages.h"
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
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>
#include <array>
#include <nlohmann/json.hpp>

using namespace supporterparts;

namespace {

// Ending a support relationship is drawn in red.
constexpr QRgb kWithdrawRed = 0xFFE53E3E;
constexpr char32_t kUserMinusGlyph = 0xE1A1;

} // namespace

// ---------------------------------------------------------------- leaders

MyLeadersPage::MyLeadersPage(const PageContext &context, QWidget *parent)
    : DetailPage<SupportedLeaders>(context, spec(this), parent)
{
    setObjectName(QStringLiteral("myLeadersPage"));
    // The desktop scans no QR code: a link someone sent is pasted instead.
    m_enterLink = kit::action(this, QStringLiteral("Enter support link"), QStringLiteral("enterSupportLinkAction"),
        [this] { enterSupportLink(); });
}

// Shared by the page's header action and the button of the empty state, so both lead to the same
// route. Without a navigator the press does nothing.
void MyLeadersPage::enterSupportLink()
{
    if (m_context.navigator)
        m_context.navigator->push(QStringLiteral("/support/enter"));
}

// Evaluated as an argument of the base constructor, before the page's own members exist;
// m_enterLink, for one, is assigned later in the constructor body. The closures therefore keep
// only the page pointer and read its members when they are called. Reading a member directly in
// this body would be too early.
DetailPage<SupportedLeaders>::Spec MyLeadersPage::spec(MyLeadersPage *page)
{
    Spec spec;
    spec.subject = QStringLiteral("your leaders");
    spec.failure.title = QStringLiteral("Failed to load leaders");
    spec.pullToRefresh = true;
    spec.fetch = [page]() -> QCoro::Task<SupportedLeaders> {
        try {
            // Kept as a local of the coroutine, so it lives in the frame until the awaited reply
            // has arrived.
            SupporterRepository repository(page->m_context.http);
            // Awaited on its own line: the compiler mishandles an await
            // inside a braced initialiser.
            QList<QJsonObject> entries = co_await repository.getMyLeaders();
            co_return SupportedLeaders { std::move(entries) };
        } catch (...) {
            // Whatever was thrown is replaced by one fixed sentence, so the page gets a text fit
            // to show and the original cause is not passed on.
            throw SupportError(QStringLiteral("Failed to load leaders"));
        }
    };
    spec.title = [](const SupportedLeaders *) { return QStringLiteral("My Leaders"); };
    spec.onBack = [page] { pagehost::goBack(page->m_context, QStringLiteral("/")); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [page](const SupportedLeaders &) { return QList<QAction *> { page->m_enterLink }; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const SupportedLeaders &leaders) {
        // The intro entry comes first whatever the reply holds. After it follows either the single
        // "empty" entry or one entry per leader, so three leaders give four entries.
        QList<KeyedColumn::Entry> entries;
        entries.append(entry(QStringLiteral("intro"), {}, [] {
            return new PageIntroCard(QStringLiteral("my-leaders"), QStringLiteral("Support"),
                QStringLiteral("Leaders you've backed — when they ask you to post / share, you'll see it in your "
                               "Broadcast Requests."),
                QStringLiteral("Who do you"),
                QStringLiteral("the two senior politicians whose campaigns you regularly amplify."));
        }));
        if (leaders.entries.isEmpty()) {
            // The button handlers outlive this call, so they hold a guarded pointer and turn into
            // no-ops once the page is destroyed.
            QPointer<MyLeadersPage> self(page);
            entries.append(entry(QStringLiteral("empty"), {}, [self] {
                auto *box = new QWidget;
                // The layout is installed on box, which makes the widgets added below children of
                // box, deleted along with it.
                auto *column = new QVBoxLayout(box);
                column->addWidget(new ElegantEmptyState(U'○', QStringLiteral("Not supporting anyone yet"),
                    QStringLiteral("Scan a Dunmir Card to pledge your support to a leader")));
                auto *scan = new PrimaryButton(QStringLiteral("Scan QR Code"), [self] {
                    if (self)
                        self->m_context.toast(ToastVariant::Info, QStringLiteral("QR Scanner coming soon"));
                });
                scan->setObjectName(QStringLiteral("scanQrCode"));
                column->addWidget(scan, 0, Qt::AlignHCenter);
                auto *paste = new TextActionButton(QStringLiteral("Enter support link"), [self] {
                    if (self)
                        self->enterSupportLink();
                });
                paste->setObjectName(QStringLiteral("enterSupportLink"));
                column->addWidget(paste, 0, Qt::AlignHCenter);
                return box;
            }));
            return entries;
        }
        for (const QJsonObject &leader : leaders.entries) {
            // A missing or mistyped "leader" value reads as an empty object, and its id as an
            // empty string. Such a row is still listed; editSupport is where an entry without a
            // string id is turned away.
            const QJsonObject who = leader.value(QStringLiteral("leader")).toObject();
            const QString id = who.value(QStringLiteral("id")).toString();
            QPointer<MyLeadersPage> self(page);
            // The one leader card, with "Alerts" and the level editor behind
            // "Edit". A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            auto build = [self, leader, id]() -> QWidget * {
                // The card needs the page's context, so a blank widget is returned when the
                // builder runs after the page has gone.
                if (!self)
                    return new QWidget;
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                auto *card = new LeaderCard(self->m_context, leader, [self, leader] {
                    // The card's callback is an ordinary function and can't await, so the
                    // coroutine is detached, with the page and a label for it passed along.
                    if (self)
                        detachTask(self->editSupport(leader), self, "editing support for a leader");
                });
                card->setObjectName(QStringLiteral("leaderCard:") + id);
                return card;
            };
            // The key depends on the id alone, while the second argument is the whole entry as
            // JSON. For id "42" the key stays "leader:42" when the category changes, but the bytes
            // differ, which is what marks the row as altered.
            entries.append(entry(QStringLiteral("leader:") + id, QJsonDocument(leader).toJson(), std::move(build)));
        }
        return entries;
    };
    return spec;
}

// Takes the entry by value so that the coroutine frame owns it; the card that started the edit may
// be rebuilt while the editor is open.
QCoro::Task<void> MyLeadersPage::editSupport(QJsonObject entry)
{
    const QJsonObject who = entry.value(QStringLiteral("leader")).toObject();
    const QJsonValue id = who.value(QStringLiteral("id"));
    const QJsonValue name = who.value(QStringLiteral("name"));
    const QJsonValue category = entry.value(QStringLiteral("category"));
    // Without a usable leader id there is no relationship to address.
    if (!id.isString() || !pathsegment::usable(id.toString()) || !m_context.navigator)
        co_return;
    // Taken before the wait, because the list page can be destroyed while the editor is on top of
    // it.
    QPointer<MyLeadersPage> self(this);
    // The builder dereferences this pointer when it runs, so the page must still exist when the
    // navigator creates the editor.
    const PageContext *context = &m_context;
    const QString leaderId = id.toString();
    const QString leaderName = name.toString();
    const QString word = category.toString();
    // Locals, not temporaries inside the await: the compiler keeps those
    // wrongly across the suspension.
    std::function<QWidget *()> build
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [context, leaderId, leaderName, word] { return new EditSupportPage(*context, leaderId, leaderName, word); };
    const QString location = QStringLiteral("/my-leaders/edit");
    const QVariant result = co_await m_context.navigator->pushPage(std::move(build), location);
    // True comes from a saved level and "withdrawn" from an ended relationship; both make the
    // fetched list stale. With other results, the rows stay as they are and no request is sent.
    if (self && (result == QVariant(true) || result == QVariant(QStringLiteral("withdrawn"))))
        reload();
}

// ---------------------------------------------------------------- edit support

EditSupportPage::EditSupportPage(
    const PageContext &context, QString leaderId, QString leaderName, QString category, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_leaderId(std::move(leaderId))
    , m_leaderName(std::move(leaderName))
{
    setObjectName(QStringLiteral("editSupportPage"));
    const QString level = QStringLiteral("level");
    QList<QPair<QString, QString>> options;
    // The order matters: the descriptions and icons below are parallel lists of three, matched to
    // these options by position. SENSITIVE comes first and so goes with "Selective engagement" and
    // the heart. Adding or moving a level means changing all three lists.
    for (const char *wire : { "SENSITIVE", "REGULAR", "FULL" })
        options.append({ QLatin1String(wire), supporterrules::levelTitle(QLatin1String(wire)) });
    FormPage::Spec spec;
    spec.title = QStringLiteral("Edit Support");
    // The caller passes the category word from the list entry, not a wire level, so it is mapped
    // before it can preselect one of the options.
    spec.initial = QJsonObject { { level, supporterrules::levelForCategory(category) } };
    spec.extra = [this](const QJsonObject &) { return header(); };
    spec.choices = { FormPageChoice {
        .key = level,
        .label = QStringLiteral("SUPPORT LEVEL"),
        .options = options,
        // A closure beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        .read = [level](const QJsonObject &record) { return record.value(level).toString(); },
        .rows = true,
        .descriptions = {
            QStringLiteral("Selective engagement on specific campaigns. Support only items that personally resonate "
                           "with you."),
            QStringLiteral("Standard supporter access. Get notified about campaigns and contribute when you can."),
            QStringLiteral("Full access and daily engagement. Active participation in all leader activities."),
        },
        // A heart, a person, a briefcase.
        .icons = { 0xE0F2, 0xE19F, 0xE062 },
    } };
    // The same key string links the initial record, the choice and the submitted values. Only the
    // chosen wire value goes on to saveLevel.
    spec.submit = [this, level](FormPage::Values values) { return saveLevel(values.value(level)); };
    spec.submitLabel = QStringLiteral("Save Changes");
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    spec.belowSubmit = [this](const QJsonObject &) { return withdrawSection(); };
    // A level is sent only by its button; leaving keeps what is stored.
    spec.askBeforeLeaving = false;
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/my-leaders"));
    // The callbacks above may run while the form is still being constructed, when m_form is not
    // yet assigned. Neither header nor withdrawSection reads it, and they should stay that way.
    m_form = new FormPage(context, std::move(spec));
    pagehost::fill(this, m_form);
}

// Asks the form instead of keeping a copy, so the answer is the current choice even when it has
// not been saved.
QString EditSupportPage::selectedLevel() const
{
    return m_form->values().value(QStringLiteral("level"));
}

QWidget *EditSupportPage::header() const
{
    auto *header = new ElegantCard;
    header->setObjectName(QStringLiteral("editSupportHeader"));
    auto *top = new QHBoxLayout;
    top->addWidget(new LetterAvatar(m_leaderName, 24, LetterAvatar::accentLook(AppTheme::primary())));
    auto *names = new QVBoxLayout;
    names->addWidget(kit::text(TextRole::BodyLarge, m_leaderName, {}, 600));
    names->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Adjust your support settings"), secondary));
    // Stretch 1 gives the name column the width that the avatar leaves over.
    top->addLayout(names, 1);
    header->contentLayout()->addLayout(top);
    return header;
}

// Builds the section and keeps its button in m_withdrawButton, through which showWithdrawing later
// reaches it.
QWidget *EditSupportPage::withdrawSection()
{
    auto [box, column] = kit::columnBox(QStringLiteral("withdrawSection"), { 0, 8, 0, 0 }, 12);
    column->addWidget(kit::text(TextRole::LabelSmall, QStringLiteral("WITHDRAW"), secondary, 600));
    auto *withdraw = new ElegantCard;
    const auto red = [] { return QColor::fromRgba(kWithdrawRed); };
    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    // The glyph uses the same red at 70 percent opacity, while the button's label and outline use
    // it in full.
    const auto faded = [] { return AppTheme::withOpacity(QColor::fromRgba(kWithdrawRed), 0.7); };
    heading->addWidget(new OnboardingGlyph(kUserMinusGlyph, faded, 20));
    heading->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("End your support relationship"), {}, 600), 1);
    withdraw->contentLayout()->addLayout(heading);
    auto *warning = kit::text(TextRole::BodySmall,
        QStringLiteral(
            "Once you withdraw, you'll lose access to this leader's campaigns and updates. You'll need their "
            "Dunmir Card to re-register."),
        secondary);
    warning->setWordWrap(true);
    withdraw->contentLayout()->addWidget(warning);
    m_withdrawButton = new CleanButton(QStringLiteral("Withdraw Your Support"), CleanButtonVariant::Outline,
        [this] { detachTask(confirmWithdraw(), this, "withdrawing support"); });
    m_withdrawButton->setObjectName(QStringLiteral("withdrawSupport"));
    m_withdrawButton->setLabelColor(red);
    m_withdrawButton->setOutlineColor(red);
    m_withdrawButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    withdraw->contentLayout()->addWidget(m_withdrawButton);
    column->addWidget(withdraw);
    // Applies the current state to the new button. If the section is rebuilt while a withdrawal is
    // running, the fresh button has to show the spinner as well.
    showWithdrawing(m_withdrawing);
    return box;
}

// Keeps the flag and the button in step. The flag is stored first, so it is right even when no
// button has been built yet, and confirmWithdraw relies on it to refuse a second run.
void EditSupportPage::showWithdrawing(bool withdrawing)
{
    m_withdrawing = withdrawing;
    // A red spinner in place of the words while it runs; no second press.
    if (m_withdrawButton)
        m_withdrawButton->setLoading(withdrawing);
}

// Goes through the form's own submit, which reaches saveLevel by way of the spec, so that the form
// knows a save is under way.
QCoro::Task<void> EditSupportPage::save()
{
    QPointer<FormPage> form(m_form);
    co_await form->submit();
}

// Returns an empty outcome when the request failed or the page is gone, and saved = true only
// after the update went through.
QCoro::Task<FormOutcome> EditSupportPage::saveLevel(QString level)
{
    QPointer<EditSupportPage> self(this);
    std::optional<QString> failure;
    try {
        SupporterRepository repository(m_context.http);
        const QJsonObject fields { { QStringLiteral("supportLevel"), level } };
        co_await repository.updateSupporterRelationship(m_leaderId, fields);
    } catch (...) {
        // The message is made inside the handler, where the current exception is still available.
        // Showing it waits until the page is known to exist.
        failure = friendlyErrorMessage(std::current_exception());
    }
    // The page may have been destroyed during the request, so neither m_context nor another member
    // may be touched before this check.
    if (!self)
        co_return FormOutcome {};
    // The toast says what failed; the page stays as it was.
    if (failure) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update"), *failure);
        co_return FormOutcome {};
    }
    m_context.toast(
        ToastVariant::Success, QStringLiteral("Support level updated to ") + supporterrules::levelTitle(level));
    // The list waits on this value and reloads when it gets true. Only a local result is returned
    // afterwards, so nothing depends on the page surviving the pop.
    if (m_context.navigator)
        m_context.navigator->popWith(true);
    co_return FormOutcome { .saved = true };
}

// Asks first, then sends the request, then reports and leaves. Each wait can outlast the page, so
// self is checked again after both.
QCoro::Task<void> EditSupportPage::confirmWithdraw()
{
    if (m_withdrawing)
        co_return;
    QPointer<EditSupportPage> self(this);
    const QString title = QStringLiteral("Withdraw Support");
    const QString body = QStringLiteral("Are you sure you want to stop supporting ") + m_leaderName
        + QStringLiteral("?\n\nThis action cannot be undone. You'll need to re-register using their Dunmir Card to "
                         "support them again.");
    const QString confirmLabel = QStringLiteral("Withdraw");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    // The flag is tested again because it may have changed while the dialog was open. With two
    // dialogs pending, the one agreed to first sets the flag and the other ends here instead of
    // sending a second request.
    if (!self || !agreed || m_withdrawing)
        co_return;
    showWithdrawing(true);
    // Records success apart from the exception path, since the code after the handler runs in both
    // cases and must tell them apart.
    bool withdrawn = false;
    try {
        SupporterRepository repository(m_context.http);
        co_await repository.withdrawSupport(m_leaderId);
        withdrawn = true;
    } catch (...) {
        // The handler is entered after a suspension, so it needs its own check before it uses
        // m_context.
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to withdraw"),
                friendlyErrorMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike; a failed attempt leaves the page open with the
    // button ready for another try.
    showWithdrawing(false);
    if (!withdrawn)
        co_return;
    m_context.toast(ToastVariant::Info, QStringLiteral("Support withdrawn"));
    // A different value from the one a save pops with, though the list answers both with a reload.
    if (m_context.navigator)
        m_context.navigator->popWith(QStringLiteral("withdrawn"));
}
