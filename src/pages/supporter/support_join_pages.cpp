/*
 * Takes a supporter from a pasted link to a confirmed pledge. The entry page extracts a slug from
 * the text, looks up its card and pushes the join route with the card's id; the join page then
 * loads that card by id and offers the pledge. What the join page shows follows from m_busy,
 * m_confirmed and m_error: the pledge coroutines alter them and then call changed(), which has the
 * sections built again. Requests suspend, so the pages are checked through a QPointer before they
 * are used again.
 */
#include "pages/contacts/contact_rows.h"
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
#include "theme/ui/kit_text.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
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

// ---------------------------------------------------------------- entry

SupportUrlEntryPage::SupportUrlEntryPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("supportUrlEntryPage"));
    FormPage::Spec spec;
    spec.title = QStringLiteral("Support someone");
    spec.heading = QStringLiteral("Paste the link they sent you.");
    spec.headingSubtitle = QStringLiteral(
        "The person you want to support shared a link with you. Paste it here and we will take you to their page.");
    spec.fields = { FormPageField {
        .key = QStringLiteral("link"),
        .hint = QStringLiteral("velmorin.app/support/…"),
        .autofocus = true,
        .section = QStringLiteral("Support link"),
        .inputHints = Qt::ImhUrlCharactersOnly,
        .submitOnEnter = true,
        .editClearsBanner = true,
    } };
    // Must be the same key as the field above, since it places the banner under that field.
    spec.bannerUnder = QStringLiteral("link");
    // Rejects both a text with no slug in it and a slug that comes out empty, before a request is
    // made.
    spec.validate = [](const FormPage::Values &values) -> std::optional<QString> {
        const std::optional<QString> slug = supporterrules::extractSlug(values.value(QStringLiteral("link")));
        if (!slug || slug->isEmpty())
            return QStringLiteral("Please paste a support link or slug.");
        return std::nullopt;
    };
    // The values are moved into the coroutine's own parameter, so they stay valid while the lookup
    // is suspended.
    spec.submit = [this](FormPage::Values values) { return lookUp(std::move(values)); };
    spec.submitLabel = QStringLiteral("Continue");
    spec.busyLabel = QStringLiteral("Looking up…");
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    spec.maxWidth = 520;
    // A link is no draft worth asking about on the way out.
    spec.askBeforeLeaving = false;
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/"));
    m_form = new FormPage(context, std::move(spec));
    pagehost::fill(this, m_form);
}

ElegantTextField *SupportUrlEntryPage::field() const
{
    return m_form->field(QStringLiteral("link"));
}

// The text comes from the outcome that lookUp returns or from the validation; no separate error is
// stored on this page.
std::optional<QString> SupportUrlEntryPage::error() const
{
    return m_form->banner();
}

// The form tracks the running submit, so the page needs no flag that could disagree with it.
bool SupportUrlEntryPage::isLookingUp() const
{
    return m_form->isSubmitting();
}

// Starts the same submit as the Continue button, which leads to lookUp through the spec.
QCoro::Task<void> SupportUrlEntryPage::resolve()
{
    QPointer<FormPage> form(m_form);
    co_await form->submit();
}

// Turns the pasted text into a slug, the slug into a card and the card's id into a route. A
// failure along the way comes back as a banner, so the user stays on the form with the text still
// there to correct.
QCoro::Task<FormOutcome> SupportUrlEntryPage::lookUp(FormPage::Values values)
{
    const std::optional<QString> slug = supporterrules::extractSlug(values.value(QStringLiteral("link")));
    const QString wrongLink = QStringLiteral("That link doesn't look right. Double-check it and try again.");
    // Repeats the test from validate because the slug is dereferenced below, which is only valid
    // when it holds a value.
    if (!slug || slug->isEmpty())
        co_return FormOutcome { .banner = QStringLiteral("Please paste a support link or slug.") };
    QPointer<SupportUrlEntryPage> self(this);
    // Two optionals keep three results apart: a failure text, a reply without a card, and a card.
    std::optional<VelmorinCard> card;
    std::optional<QString> failure;
    try {
        SupporterRepository repository(m_context.http);
        card = co_await repository.getVelmorinCardBySlug(*slug);
    } catch (...) {
        // The raw text is kept instead of a friendly one, because it is searched for the status
        // code below.
        failure = exceptionText(std::current_exception());
    }
    // Without the page there is nobody to show a banner to, so the outcome stays empty.
    if (!self)
        co_return FormOutcome {};
    if (failure) {
        // A text containing "404" means the slug is unknown, and the user is told to check the
        // link. Another failure, such as a dropped connection, says nothing about the link and
        // gets the general message.
        co_return FormOutcome { .banner = failure->contains(QLatin1String("404"))
                ? QStringLiteral("We couldn't find that support link. Make sure you copied it in full.")
                : QStringLiteral("Something went wrong. Please try again.") };
    }
    // Empty in two cases, when the reply had no card and when the card's id can't be made into a
    // path. Both end in the wrongLink banner.
    const std::optional<QString> location
        = card ? pathsegment::location(QStringLiteral("/support-join"), card->id) : std::nullopt;
    if (!location)
        co_return FormOutcome { .banner = wrongLink };
    if (m_context.navigator)
        m_context.navigator->push(*location);
    co_return FormOutcome { .saved = true };
}

// ---------------------------------------------------------------- join

SupportJoinPage::SupportJoinPage(const PageContext &context, QString cardId, QWidget *parent)
    : DetailPage<VelmorinCard>(context, spec(this, cardId, context), parent)
    , m_cardId(std::move(cardId))
{
    setObjectName(QStringLiteral("supportJoinPage"));
}

// Runs before the join page's own members are initialised, which is why the id and the context
// arrive as parameters. The fetch closure copies cardId here; only afterwards does the constructor
// move it into m_cardId, so the order of base and member matters.
DetailPage<VelmorinCard>::Spec SupportJoinPage::spec(
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    SupportJoinPage *page, const QString &cardId, const PageContext &context)
{
    Spec spec;
    // Asked only once a card is there, long after the page is built.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const VelmorinCard &card) { return page->sections(card); };
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [cardId, http = &context.http]() -> QCoro::Task<VelmorinCard> {
        // Declared outside the try block so that the check for a missing card can follow the
        // handler. Thrown inside it, that error would be caught and have its wording chosen again.
        std::optional<VelmorinCard> card;
        try {
            SupporterRepository repository(*http);
            card = co_await repository.getVelmorinCardById(cardId);
        } catch (...) {
            // Only a text with "404" in it blames the link; other failures invite another try.
            throw SupportError(exceptionText(std::current_exception()).contains(QLatin1String("404"))
                    ? QStringLiteral("Card not found. Please check the link and try again.")
                    : QStringLiteral("Failed to load card. Please try again."));
        }
        // A reply without a card, or a card without its leader, has nobody to pledge to.
        if (!card || !card->leader)
            throw SupportError(QStringLiteral("Card not found. Please check the link and try again."));
        // Reached only with a card that has a leader, so a loaded record has somebody to pledge
        // to.
        co_return *card;
    };
    spec.title = [](const VelmorinCard *) { return QStringLiteral("Support Leader"); };
    // The closure stores a pointer and not a copy, so the context has to outlive the page's back
    // button.
    const PageContext *pages = &context;
    spec.onBack = [pages] { pagehost::goBack(*pages, QStringLiteral("/")); };
    return spec;
}

void SupportJoinPage::changed()
{
    // The sections follow the pledge's state; the spec's builder reads it.
    republish();
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
QList<KeyedColumn::Entry> SupportJoinPage::sections(const VelmorinCard &card)
{
    const QString name = card.leader ? card.leader->name : QString();
    // The print joins the card's JSON with the pledge state: a confirmed card with an upgrade
    // running ends in "|busy|confirmed". The card itself does not change during a pledge, so
    // without these suffixes the bytes would stay the same although the view must differ.
    const QByteArray print = ordered_json::writeOrderedJson(card.toJson()) + (m_busy ? "|busy" : "")
        + (m_confirmed ? "|confirmed" : "") + m_error.value_or(QString()).toUtf8();
    // One entry is returned, chosen in a fixed order: an error first, then the confirmation, then
    // the leader's card. The builders copy the state they need, and their buttons reach the page
    // through this guarded pointer.
    QPointer<SupportJoinPage> self(this);
    if (m_error)
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        return { entry(QStringLiteral("error"), print, [self, error = *m_error] {
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            column->addWidget(centred(TextRole::BodyLarge, error, [] { return QColor::fromRgba(0xFFE53E3E); }));
            auto *again = new PrimaryButton(QStringLiteral("Try Again"), [self] {
                if (!self)
                    return;
                // Cleared before the reload; otherwise the error would win again when the sections
                // are built for the new reply.
                self->m_error.reset();
                self->reload();
            });
            again->setObjectName(QStringLiteral("joinTryAgain"));
            column->addWidget(again, 0, Qt::AlignHCenter);
            return block(box, QStringLiteral("joinError"));
        }) };
    // Tested after the error, so a failed upgrade hides the confirmation for a while. The flag
    // stays set, and once Try Again has cleared the error, this view returns instead of the pledge
    // button.
    if (m_confirmed)
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        return { entry(QStringLiteral("confirmed"), print, [self, name, busy = m_busy] {
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            column->setSpacing(12);
            column->addWidget(
                centred(TextRole::DisplaySmall, QStringLiteral("✓"), [] { return QColor::fromRgba(0xFF0F7B0F); }));
            column->addWidget(centred(TextRole::HeadlineSmall, QStringLiteral("Successfully Confirmed!"), {}, 700));
            column->addWidget(centred(TextRole::BodyMedium,
                QStringLiteral("You are now supporting ") + name + QStringLiteral(" as a Goal Supporter"), secondary));
            auto *upgrade = new TextActionButton(QStringLiteral("Register as Office Bot"), [self] {
                if (self)
                    detachTask(self->upgradeToOfficeBot(), self, "upgrading a pledge");
            });
            upgrade->setObjectName(QStringLiteral("upgradeOfficeBot"));
            // The busy value was copied when the section was built; the button changes because a
            // new print comes with each new state.
            upgrade->setEnabled(!busy);
            column->addWidget(upgrade, 0, Qt::AlignHCenter);
            auto *home = new PrimaryButton(QStringLiteral("Go to Home"), [self] {
                if (!self)
                    return;
                // The page is a parameter and not a capture. Captures live in the closure object,
                // which is gone when this handler returns, while parameters are copied into the
                // coroutine frame and last across the wait.
                auto go = [](QPointer<SupportJoinPage> page) -> QCoro::Task<void> {
                    if (!page)
                        co_return;
                    AuthService &session = page->m_context.session;
                    // The session is refreshed before leaving, so the supporter home opens with a
                    // context that can already reflect the new pledge. The page is checked once
                    // more afterwards.
                    co_await session.fetchSessionContext();
                    if (page && page->m_context.navigator)
                        page->m_context.navigator->go(QStringLiteral("/supporter-home"));
                };
                detachTask(go(self), self, "going to the supporter home");
            });
            home->setObjectName(QStringLiteral("goHome"));
            home->setWidth(PrimaryButton::fullWidth);
            column->addWidget(home);
            return block(box, QStringLiteral("joinConfirmed"));
        }) };
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    return { entry(QStringLiteral("leader"), print, [self, card, busy = m_busy] {
        auto *box = new ElegantCard;
        QVBoxLayout *column = box->contentLayout();
        column->setSpacing(10);
        const QString name = card.leader ? card.leader->name : QString();
        // The leader's picture, the initial in the brand's tint until (or
        // unless) it loads.
        const std::optional<QUrl> picture
            = card.leader && card.leader->avatarUrl ? PictureAvatar::pictureUrl(*card.leader->avatarUrl) : std::nullopt;
        auto *avatar = new PictureAvatar(name, picture, 48,
            { [] { return AppTheme::withOpacity(QColor::fromRgba(0xFF3D4A94), 0.1); },
                [] { return QColor::fromRgba(0xFF3D4A94); } });
        avatar->setObjectName(QStringLiteral("joinLeaderAvatar"));
        column->addWidget(avatar, 0, Qt::AlignHCenter);
        auto *title = centred(TextRole::HeadlineSmall, name, {}, 700);
        title->setObjectName(QStringLiteral("joinLeaderName"));
        column->addWidget(title);
        // An absent introduction and an empty one are treated alike: no label is added, so no
        // blank gap appears.
        if (card.leader && card.leader->introduction && !card.leader->introduction->isEmpty())
            column->addWidget(centred(TextRole::BodyMedium, *card.leader->introduction, secondary));
        column->addWidget(
            centred(TextRole::BodyMedium, QStringLiteral("Show your support for this leader"), secondary));
        auto *pledge
            = new PrimaryButton(busy ? QStringLiteral("Pledging…") : QStringLiteral("Pledge My Support"), [self] {
                  if (self)
                      detachTask(self->pledge(), self, "pledging support");
              });
        pledge->setObjectName(QStringLiteral("pledgeSupport"));
        // Shows what confirmSupport enforces: it refuses to start while m_busy is set.
        pledge->setEnabled(!busy);
        pledge->setWidth(PrimaryButton::fullWidth);
        column->addWidget(pledge);
        return block(box, QStringLiteral("joinLeader"));
    }) };
}

// Shared by the first pledge and the upgrade, which differ only in level and subcategory. An empty
// result means that nothing was sent or the page is gone, and the caller must stop. Otherwise the
// reply holds the confirmation or the failure text, and m_busy is still set: clearing it is the
// caller's task.
QCoro::Task<std::optional<SupportJoinPage::SupportReply>> SupportJoinPage::confirmSupport(
    SupportLevel level, QString subcategory)
{
    // Refuses when no card has been loaded or when another request is running.
    if (!record() || m_busy)
        co_return std::nullopt;
    // Set before the first suspension, so a second press that arrives during the request is turned
    // away. An old error is dropped at the same time, and both changes are shown at once.
    m_busy = true;
    m_error.reset();
    changed();
    QPointer<SupportJoinPage> self(this);
    ConfirmSupportRequest request;
    request.cardId = m_cardId;
    request.supportLevel = level;
    request.subcategory = std::move(subcategory);
    SupportReply reply;
    try {
        SupporterRepository repository(m_context.http);
        reply.confirmed = co_await repository.confirmSupport(request);
    } catch (...) {
        // Kept as raw text because pledge looks for a phrase in it.
        reply.failure = exceptionText(std::current_exception());
    }
    // This lets the callers use their members right after the wait: a page that was destroyed
    // gives them an empty result.
    if (!self)
        co_return std::nullopt;
    co_return reply;
}

QCoro::Task<void> SupportJoinPage::pledge()
{
    const QString subcategory = QStringLiteral("General Supporter");
    const std::optional<SupportReply> reply = co_await confirmSupport(SupportLevel::regular, subcategory);
    if (!reply)
        co_return;
    // Cleared for success and failure alike, before changed(), so the rebuilt view has its buttons
    // enabled again. A failure text containing "already supporting" gets its own message; others,
    // and a reply with neither confirmation nor text, get the general one.
    m_busy = false;
    // Only a relationship the server confirmed is a pledge made; a reply
    // without one is reported as the failure it is.
    if (reply->confirmed)
        m_confirmed = true;
    else if (reply->failure && reply->failure->contains(QLatin1String("already supporting")))
        m_error = QStringLiteral("You are already supporting this leader.");
    else
        m_error = QStringLiteral("Failed to pledge support. Please try again.");
    changed();
}

// Sends the same card again with another level and subcategory. Success leaves the page for the
// supporter home, while failure stays here and shows the error view.
QCoro::Task<void> SupportJoinPage::upgradeToOfficeBot()
{
    const QString subcategory = QStringLiteral("Office");
    const std::optional<SupportReply> reply = co_await confirmSupport(SupportLevel::sensitive, subcategory);
    if (!reply)
        co_return;
    // Only the failure path clears m_busy. After success it stays set, which keeps the upgrade
    // button disabled while the session is refreshed.
    if (!reply->confirmed) {
        m_busy = false;
        m_error = QStringLiteral("Failed to upgrade. Please try again.");
        changed();
        co_return;
    }
    // The check in confirmSupport covers only its own wait. Refreshing the session is a second
    // one, so the page needs a new guard before the toast and the navigation.
    QPointer<SupportJoinPage> self(this);
    co_await m_context.session.fetchSessionContext();
    if (!self)
        co_return;
    m_context.toast(ToastVariant::Success, QStringLiteral("Upgraded to Office Bot"));
    if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/supporter-home"));
}
