#include "pages/supporter/supporter_pages.h"

#include "pages/contacts/contact_rows.h"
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
#include <QVBoxLayout>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// A failure already put into the page's own words.
class SupportError : public UserFacingError
{
public:
    explicit SupportError(const QString &message)
        : UserFacingError(QStringLiteral("SupportError"), message)
    { }
};

QColor brand()
{
    return QColor::fromRgba(0xFF3D4A94);
}

QColor secondary()
{
    return AppTheme::txtSecondary();
}

ElegantLabel *centred(TextRole role, const QString &text, std::function<QColor()> color = {}, int weight = 0)
{
    auto *label = kit::text(role, text, std::move(color), weight);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

QString letter(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

void goBack(const PageContext &context, const QString &fallback)
{
    if (!context.navigator)
        return;
    if (context.navigator->canPop())
        context.navigator->pop();
    else
        context.navigator->go(fallback);
}

QWidget *block(QWidget *child, const QString &key)
{
    child->setObjectName(key);
    return child;
}

KeyedColumn::Entry entry(const QString &key, const QByteArray &print, std::function<QWidget *()> build)
{
    return { key, print, [build = std::move(build)](QWidget *) { return build(); }, {} };
}

} // namespace

// ---------------------------------------------------------------- entry

SupportUrlEntryPage::SupportUrlEntryPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("supportUrlEntryPage"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(12);
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Paste the link they sent you."), {}, 700));
    auto *lead = kit::text(TextRole::BodyMedium,
        QStringLiteral("The person you want to support shared a link with you. Paste it here and we will take you "
                       "to their page."),
        secondary);
    lead->setWordWrap(true);
    column->addWidget(lead);
    auto *card = new ElegantCard;
    card->contentLayout()->addWidget(kit::text(TextRole::LabelMedium, QStringLiteral("Support link"), secondary));
    ElegantTextFieldOptions options;
    options.hint = QStringLiteral("velmorin.app/support/…");
    options.autofocus = true;
    options.inputHints = Qt::ImhUrlCharactersOnly;
    options.onChanged = [this](const QString &) {
        if (m_error)
            showError(std::nullopt);
    };
    options.onSubmitted = [this](const QString &) { detachTask(resolve(), this, "looking up a support link"); };
    m_field = new ElegantTextField(options);
    m_field->setObjectName(QStringLiteral("supportLinkField"));
    card->contentLayout()->addWidget(m_field);
    m_errorLabel = kit::text(TextRole::BodySmall, {}, [] { return QColor::fromRgba(0xFFE53E3E); });
    m_errorLabel->setObjectName(QStringLiteral("supportLinkError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    card->contentLayout()->addWidget(m_errorLabel);
    column->addWidget(card);
    m_continue = new PrimaryButton(
        QStringLiteral("Continue"), [this] { detachTask(resolve(), this, "looking up a support link"); });
    m_continue->setObjectName(QStringLiteral("supportLinkContinue"));
    m_continue->setHeight(44);
    m_continue->setBorderRadius(8);
    m_continue->setWidth(PrimaryButton::fullWidth);
    column->addWidget(m_continue);
    column->addStretch(1);

    PageFrameSpec frame;
    frame.title = QStringLiteral("Support someone");
    frame.maxWidth = 520;
    frame.onBack = [this] { goBack(m_context, QStringLiteral("/")); };
    frame.content = [body]() -> QList<KeyedColumn::Entry> {
        return { entry(QStringLiteral("entry"), {}, [body] { return body; }) };
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageFrame(frame, nullptr));
}

void SupportUrlEntryPage::showError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<void> SupportUrlEntryPage::resolve()
{
    if (m_lookingUp)
        co_return;
    const std::optional<QString> slug = supporterrules::extractSlug(m_field->text());
    if (!slug || slug->isEmpty()) {
        showError(QStringLiteral("Please paste a support link or slug."));
        co_return;
    }
    m_lookingUp = true;
    showError(std::nullopt);
    m_continue->setText(QStringLiteral("Looking up…"));
    m_continue->setEnabled(false);
    QPointer<SupportUrlEntryPage> self(this);
    std::optional<VelmorinCard> card;
    std::optional<QString> failure;
    try {
        SupporterRepository repository;
        card = co_await repository.getVelmorinCardBySlug(*slug);
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    m_lookingUp = false;
    m_continue->setText(QStringLiteral("Continue"));
    m_continue->setEnabled(true);
    if (failure) {
        showError(failure->contains(QLatin1String("404"))
                ? QStringLiteral("We couldn't find that support link. Make sure you copied it in full.")
                : QStringLiteral("Something went wrong. Please try again."));
        co_return;
    }
    if (!card) {
        showError(QStringLiteral("That link doesn't look right. Double-check it and try again."));
        co_return;
    }
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/support-join"), card->id);
    if (!location) {
        showError(QStringLiteral("That link doesn't look right. Double-check it and try again."));
        co_return;
    }
    if (m_context.navigator)
        m_context.navigator->push(*location);
}

// ---------------------------------------------------------------- join

SupportJoinPage::SupportJoinPage(const PageContext &context, QString cardId, QWidget *parent)
    : DetailPage<VelmorinCard>(context, spec(this, cardId, context), parent)
    , m_cardId(std::move(cardId))
{
    setObjectName(QStringLiteral("supportJoinPage"));
}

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
    spec.fetch = [cardId]() -> QCoro::Task<VelmorinCard> {
        std::optional<VelmorinCard> card;
        try {
            SupporterRepository repository;
            card = co_await repository.getVelmorinCardById(cardId);
        } catch (...) {
            throw SupportError(exceptionText(std::current_exception()).contains(QLatin1String("404"))
                    ? QStringLiteral("Card not found. Please check the link and try again.")
                    : QStringLiteral("Failed to load card. Please try again."));
        }
        // A reply without a card, or a card without its leader, has nobody to pledge to.
        if (!card || !card->leader)
            throw SupportError(QStringLiteral("Card not found. Please check the link and try again."));
        co_return *card;
    };
    spec.title = [](const VelmorinCard *) { return QStringLiteral("Support Leader"); };
    const PageContext *pages = &context;
    spec.onBack = [pages] { goBack(*pages, QStringLiteral("/")); };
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
    const QByteArray print = ordered_json::writeOrderedJson(card.toJson()) + (m_busy ? "|busy" : "")
        + (m_confirmed ? "|confirmed" : "") + m_error.value_or(QString()).toUtf8();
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
                self->m_error.reset();
                self->reload();
            });
            again->setObjectName(QStringLiteral("joinTryAgain"));
            column->addWidget(again, 0, Qt::AlignHCenter);
            return block(box, QStringLiteral("joinError"));
        }) };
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
            upgrade->setEnabled(!busy);
            column->addWidget(upgrade, 0, Qt::AlignHCenter);
            auto *home = new PrimaryButton(QStringLiteral("Go to Home"), [self] {
                if (!self)
                    return;
                auto go = [](QPointer<SupportJoinPage> page) -> QCoro::Task<void> {
                    if (!page)
                        co_return;
                    AuthService &session = page->m_context.session;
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
        column->addWidget(contactrows::initialsBadge(letter(name), 96), 0, Qt::AlignHCenter);
        auto *title = centred(TextRole::HeadlineSmall, name, {}, 700);
        title->setObjectName(QStringLiteral("joinLeaderName"));
        column->addWidget(title);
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
        pledge->setEnabled(!busy);
        pledge->setWidth(PrimaryButton::fullWidth);
        column->addWidget(pledge);
        return block(box, QStringLiteral("joinLeader"));
    }) };
}

QCoro::Task<void> SupportJoinPage::pledge()
{
    if (!record() || m_busy)
        co_return;
    m_busy = true;
    m_error.reset();
    changed();
    QPointer<SupportJoinPage> self(this);
    ConfirmSupportRequest request;
    request.cardId = m_cardId;
    request.supportLevel = SupportLevel::regular;
    request.subcategory = QStringLiteral("General Supporter");
    std::optional<SupporterRelationship> confirmed;
    std::optional<QString> failure;
    try {
        SupporterRepository repository;
        confirmed = co_await repository.confirmSupport(request);
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    m_busy = false;
    // Only a relationship the server confirmed is a pledge made; a reply
    // without one is reported as the failure it is.
    if (confirmed)
        m_confirmed = true;
    else if (failure && failure->contains(QLatin1String("already supporting")))
        m_error = QStringLiteral("You are already supporting this leader.");
    else
        m_error = QStringLiteral("Failed to pledge support. Please try again.");
    changed();
}

QCoro::Task<void> SupportJoinPage::upgradeToOfficeBot()
{
    if (!record() || m_busy)
        co_return;
    m_busy = true;
    m_error.reset();
    changed();
    QPointer<SupportJoinPage> self(this);
    ConfirmSupportRequest request;
    request.cardId = m_cardId;
    request.supportLevel = SupportLevel::sensitive;
    request.subcategory = QStringLiteral("Office");
    std::optional<SupporterRelationship> upgraded;
    try {
        SupporterRepository repository;
        upgraded = co_await repository.confirmSupport(request);
    } catch (...) {
        upgraded.reset();
    }
    if (!self)
        co_return;
    if (!upgraded) {
        m_busy = false;
        m_error = QStringLiteral("Failed to upgrade. Please try again.");
        changed();
        co_return;
    }
    co_await m_context.session.fetchSessionContext();
    if (!self)
        co_return;
    m_context.toast(ToastVariant::Success, QStringLiteral("Upgraded to Office Bot"));
    if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/supporter-home"));
}

// ---------------------------------------------------------------- leaders

MyLeadersPage::MyLeadersPage(const PageContext &context, QWidget *parent)
    : DetailPage<SupportedLeaders>(context, spec(this), parent)
{
    setObjectName(QStringLiteral("myLeadersPage"));
    // The desktop scans no QR code: a link someone sent is pasted instead.
    m_enterLink = new QAction(QStringLiteral("Enter support link"), this);
    m_enterLink->setObjectName(QStringLiteral("enterSupportLinkAction"));
    connect(m_enterLink, &QAction::triggered, this, &MyLeadersPage::enterSupportLink);
}

void MyLeadersPage::enterSupportLink()
{
    if (m_context.navigator)
        m_context.navigator->push(QStringLiteral("/support/enter"));
}

DetailPage<SupportedLeaders>::Spec MyLeadersPage::spec(MyLeadersPage *page)
{
    Spec spec;
    spec.subject = QStringLiteral("your leaders");
    spec.fetch = []() -> QCoro::Task<SupportedLeaders> {
        try {
            SupporterRepository repository;
            // Awaited on its own line: the compiler mishandles an await
            // inside a braced initialiser.
            QList<QJsonObject> entries = co_await repository.getMyLeaders();
            co_return SupportedLeaders { std::move(entries) };
        } catch (...) {
            throw SupportError(QStringLiteral("Failed to load leaders"));
        }
    };
    spec.title = [](const SupportedLeaders *) { return QStringLiteral("My Leaders"); };
    spec.onBack = [page] { goBack(page->m_context, QStringLiteral("/")); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [page](const SupportedLeaders &) { return QList<QAction *> { page->m_enterLink }; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const SupportedLeaders &leaders) {
        QList<KeyedColumn::Entry> entries;
        entries.append(entry(QStringLiteral("intro"), {}, [] {
            return new PageIntroCard(QStringLiteral("my-leaders"), QStringLiteral("Support"),
                QStringLiteral("Leaders you've backed — when they ask you to post / share, you'll see it in your "
                               "Broadcast Requests."),
                QStringLiteral("Who do you"),
                QStringLiteral("the two senior politicians whose campaigns you regularly amplify."));
        }));
        if (leaders.entries.isEmpty()) {
            QPointer<MyLeadersPage> self(page);
            entries.append(entry(QStringLiteral("empty"), {}, [self] {
                auto *box = new QWidget;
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
            const QJsonObject who = leader.value(QStringLiteral("leader")).toObject();
            const QString id = who.value(QStringLiteral("id")).toString();
            QPointer<MyLeadersPage> self(page);
            entries.append(
                // A closure or local type beside a coroutine, not a coroutine parameter.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                entry(QStringLiteral("leader:") + id, QJsonDocument(leader).toJson(), [self, leader, who, id] {
                    auto *card = new ElegantCard;
                    card->setObjectName(QStringLiteral("leaderCard:") + id);
                    auto *row = new QHBoxLayout;
                    const QString name = who.value(QStringLiteral("name")).toString();
                    row->addWidget(contactrows::initialsBadge(letter(name), 44));
                    auto *texts = new QVBoxLayout;
                    texts->addWidget(kit::text(TextRole::BodyLarge, name, {}, 600));
                    const QString category = leader.value(QStringLiteral("category")).toString();
                    texts->addWidget(kit::text(TextRole::BodySmall,
                        supporterrules::levelTitle(supporterrules::levelForCategory(category))
                            + QStringLiteral(" supporter"),
                        secondary));
                    const QString introduction = who.value(QStringLiteral("introduction")).toString();
                    if (!introduction.isEmpty())
                        texts->addWidget(kit::text(TextRole::BodySmall, introduction, secondary));
                    row->addLayout(texts, 1);
                    // A closure or local type beside a coroutine, not a coroutine parameter.
                    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                    auto *edit = new TextActionButton(QStringLiteral("Edit"), [self, leader] {
                        if (self)
                            detachTask(self->editSupport(leader), self, "editing support for a leader");
                    });
                    edit->setObjectName(QStringLiteral("editSupport:") + id);
                    row->addWidget(edit);
                    card->contentLayout()->addLayout(row);
                    return card;
                }));
        }
        return entries;
    };
    return spec;
}

QCoro::Task<void> MyLeadersPage::editSupport(QJsonObject entry)
{
    const QJsonObject who = entry.value(QStringLiteral("leader")).toObject();
    const QJsonValue id = who.value(QStringLiteral("id"));
    const QJsonValue name = who.value(QStringLiteral("name"));
    const QJsonValue category = entry.value(QStringLiteral("category"));
    // Without a usable leader id there is no relationship to address.
    if (!id.isString() || !pathsegment::usable(id.toString()) || !m_context.navigator)
        co_return;
    QPointer<MyLeadersPage> self(this);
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
    , m_level(supporterrules::levelForCategory(category))
{
    setObjectName(QStringLiteral("editSupportPage"));
    PageFrameSpec frame;
    frame.title = QStringLiteral("Edit Support");
    frame.onBack = [this] { goBack(m_context, QStringLiteral("/my-leaders")); };
    frame.content = [this]() -> QList<KeyedColumn::Entry> {
        return { entry(QStringLiteral("edit"),
            m_level.toUtf8() + (m_saving ? "|saving" : "") + (m_withdrawing ? "|withdrawing" : ""),
            [this] { return body(); }) };
    };
    m_frame = new PageFrame(frame, nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

QWidget *EditSupportPage::body()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setSpacing(12);
    auto *header = new ElegantCard;
    auto *top = new QHBoxLayout;
    top->addWidget(contactrows::initialsBadge(letter(m_leaderName), 48));
    auto *names = new QVBoxLayout;
    names->addWidget(kit::text(TextRole::BodyLarge, m_leaderName, {}, 600));
    names->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Adjust your support settings"), secondary));
    top->addLayout(names, 1);
    header->contentLayout()->addLayout(top);
    column->addWidget(header);
    column->addWidget(kit::text(TextRole::LabelSmall, QStringLiteral("SUPPORT LEVEL"), secondary, 600));
    const std::array<std::pair<const char *, const char *>, 3> options { {
        { "SENSITIVE",
            "Selective engagement on specific campaigns. Support only items that personally resonate with you." },
        { "REGULAR", "Standard supporter access. Get notified about campaigns and contribute when you can." },
        { "FULL", "Full access and daily engagement. Active participation in all leader activities." },
    } };
    for (const auto &[wire, description] : options) {
        const QString level = QLatin1String(wire);
        auto *option = new ElegantCard;
        option->setObjectName(QStringLiteral("level:") + level);
        option->setElevation(ElegantElevation::Flat);
        if (level == m_level)
            option->setAccent(brand());
        auto *row = new QHBoxLayout;
        row->addWidget(kit::text(TextRole::BodyLarge, level == m_level ? QStringLiteral("◉") : QStringLiteral("○"),
            level == m_level ? std::function<QColor()>(brand) : std::function<QColor()>(secondary)));
        auto *texts = new QVBoxLayout;
        texts->addWidget(kit::text(TextRole::BodyLarge, supporterrules::levelTitle(level), {}, 600));
        auto *line = kit::text(TextRole::BodySmall, QLatin1String(description), secondary);
        line->setWordWrap(true);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        option->contentLayout()->addLayout(row);
        option->setOnTap([this, level] { select(level); });
        column->addWidget(option);
    }
    auto *save = new PrimaryButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save Changes"),
        [this] { detachTask(this->save(), this, "saving a support level"); });
    save->setObjectName(QStringLiteral("saveSupport"));
    save->setEnabled(!m_saving);
    save->setWidth(PrimaryButton::fullWidth);
    column->addWidget(save);
    column->addWidget(kit::text(TextRole::LabelSmall, QStringLiteral("WITHDRAW"), secondary, 600));
    auto *withdraw = new ElegantCard;
    withdraw->contentLayout()->addWidget(
        kit::text(TextRole::BodyLarge, QStringLiteral("End your support relationship"), {}, 600));
    auto *warning = kit::text(TextRole::BodySmall,
        QStringLiteral(
            "Once you withdraw, you'll lose access to this leader's campaigns and updates. You'll need their "
            "Dunmir Card to re-register."),
        secondary);
    warning->setWordWrap(true);
    withdraw->contentLayout()->addWidget(warning);
    auto *end
        = new TextActionButton(m_withdrawing ? QStringLiteral("Withdrawing…") : QStringLiteral("Withdraw Your Support"),
            [this] { detachTask(confirmWithdraw(), this, "withdrawing support"); });
    end->setObjectName(QStringLiteral("withdrawSupport"));
    end->setTextStyleColor([] { return QColor::fromRgba(0xFFE53E3E); });
    end->setEnabled(!m_withdrawing);
    withdraw->contentLayout()->addWidget(end);
    column->addWidget(withdraw);
    return box;
}

void EditSupportPage::select(const QString &level)
{
    m_level = level;
    // After the tap that asked has let go of the option it landed on.
    QMetaObject::invokeMethod(m_frame, &PageFrame::refresh, Qt::QueuedConnection);
}

QCoro::Task<void> EditSupportPage::save()
{
    if (m_saving)
        co_return;
    m_saving = true;
    m_frame->refresh();
    QPointer<EditSupportPage> self(this);
    const QString level = m_level;
    bool saved = false;
    try {
        SupporterRepository repository;
        const QJsonObject fields { { QStringLiteral("supportLevel"), level } };
        co_await repository.updateSupporterRelationship(m_leaderId, fields);
        saved = true;
    } catch (...) {
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update"),
                friendlyErrorMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    m_saving = false;
    m_frame->refresh();
    if (!saved)
        co_return;
    m_context.toast(
        ToastVariant::Success, QStringLiteral("Support level updated to ") + supporterrules::levelTitle(level));
    if (m_context.navigator)
        m_context.navigator->popWith(true);
}

QCoro::Task<void> EditSupportPage::confirmWithdraw()
{
    if (m_withdrawing)
        co_return;
    QPointer<EditSupportPage> self(this);
    ElegantConfirmOptions confirm;
    confirm.title = QStringLiteral("Withdraw Support");
    confirm.body = QStringLiteral("Are you sure you want to stop supporting ") + m_leaderName
        + QStringLiteral("?\n\nThis action cannot be undone. You'll need to re-register using their Dunmir Card to "
                         "support them again.");
    confirm.confirmLabel = QStringLiteral("Withdraw");
    confirm.destructive = true;
    const std::optional<bool> agreed = co_await showElegantConfirm(this, confirm);
    if (!self || agreed != true || m_withdrawing)
        co_return;
    m_withdrawing = true;
    m_frame->refresh();
    bool withdrawn = false;
    try {
        SupporterRepository repository;
        co_await repository.withdrawSupport(m_leaderId);
        withdrawn = true;
    } catch (...) {
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to withdraw"),
                friendlyErrorMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    m_withdrawing = false;
    m_frame->refresh();
    if (!withdrawn)
        co_return;
    m_context.toast(ToastVariant::Info, QStringLiteral("Support withdrawn"));
    if (m_context.navigator)
        m_context.navigator->popWith(QStringLiteral("withdrawn"));
}

// ---------------------------------------------------------------- card

DunmirCardPage::DunmirCardPage(const PageContext &context, QWidget *parent)
    : DetailPage<std::optional<VelmorinCard>>(context, spec(this), parent)
{
    setObjectName(QStringLiteral("dunmirCardPage"));
    m_regenerate = new QAction(QStringLiteral("Regenerate Card"), this);
    m_regenerate->setObjectName(QStringLiteral("regenerateCardAction"));
    connect(m_regenerate, &QAction::triggered, this,
        [this] { detachTask(confirmRegenerate(), this, "regenerating a card"); });
}

DetailPage<std::optional<VelmorinCard>>::Spec DunmirCardPage::spec(DunmirCardPage *page)
{
    Spec spec;
    spec.subject = QStringLiteral("your card");
    spec.fetch = []() -> QCoro::Task<std::optional<VelmorinCard>> {
        try {
            SupporterRepository repository;
            co_return co_await repository.getVelmorinCard();
        } catch (...) {
            throw SupportError(QStringLiteral("Failed to load card"));
        }
    };
    spec.title = [](const std::optional<VelmorinCard> *) { return QStringLiteral("Dunmir Card"); };
    spec.onBack = [page] { goBack(page->m_context, QStringLiteral("/")); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [page](const std::optional<VelmorinCard> &card) {
        return card ? QList<QAction *> { page->m_regenerate } : QList<QAction *> {};
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const std::optional<VelmorinCard> &card) { return page->sections(card); };
    return spec;
}

QList<KeyedColumn::Entry> DunmirCardPage::sections(const std::optional<VelmorinCard> &card)
{
    QList<KeyedColumn::Entry> entries;
    entries.append(entry(QStringLiteral("intro"), {}, [] {
        return new PageIntroCard(QStringLiteral("dunmir-card"), QStringLiteral("Your Dunmir Card"),
            QStringLiteral("A QR code that opens a public page of you — share at events to grow your supporter base."),
            std::nullopt,
            QStringLiteral(
                "printed on the back of your business card, or shown at the door of your next public event."));
    }));
    QPointer<DunmirCardPage> self(this);
    const QByteArray state = m_generating ? "|generating" : "";
    if (!card) {
        entries.append(entry(QStringLiteral("noCard"), state, [self, generating = m_generating] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("noCard"));
            box->contentLayout()->addWidget(
                centred(TextRole::HeadlineSmall, QStringLiteral("No Dunmir Card"), {}, 700));
            box->contentLayout()->addWidget(centred(
                TextRole::BodyMedium, QStringLiteral("Generate your unique QR card to recruit supporters"), secondary));
            auto *make = new PrimaryButton(
                generating ? QStringLiteral("Generating...") : QStringLiteral("Generate Card"), [self] {
                    if (self)
                        detachTask(self->generate(), self, "generating a card");
                });
            make->setObjectName(QStringLiteral("generateCard"));
            make->setEnabled(!generating);
            box->contentLayout()->addWidget(make, 0, Qt::AlignHCenter);
            return box;
        }));
        return entries;
    }
    // The coroutine frame keeps its own copy.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const VelmorinCard shown = *card;
    entries.append(entry(QStringLiteral("card"), ordered_json::writeOrderedJson(shown.toJson()) + state, [self, shown] {
        auto *box = new ElegantCard;
        box->setObjectName(QStringLiteral("cardPreview"));
        QVBoxLayout *column = box->contentLayout();
        column->setSpacing(10);
        if (shown.leader) {
            column->addWidget(centred(TextRole::HeadlineSmall, shown.leader->name, {}, 700));
            if (shown.leader->introduction && !shown.leader->introduction->isEmpty()) {
                auto *intro = centred(TextRole::BodyMedium, *shown.leader->introduction, secondary);
                intro->setMaxLines(2);
                column->addWidget(intro);
            }
        }
        auto *qr = new QLabel;
        qr->setObjectName(QStringLiteral("qrImage"));
        qr->setFixedSize(200, 200);
        qr->setAlignment(Qt::AlignCenter);
        QImage image;
        const QByteArray bytes
            = QByteArray::fromBase64(shown.qrCode.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!shown.qrCode.isEmpty() && image.loadFromData(bytes))
            qr->setPixmap(QPixmap::fromImage(image).scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            qr->setText(QStringLiteral("▦"));
        qr->setStyleSheet(QStringLiteral("background: %1; font-size: 96px;")
                              .arg(AppTheme::subtleOverlay(0.06).name(QColor::HexArgb)));
        column->addWidget(qr, 0, Qt::AlignHCenter);
        auto *copy = new TextActionButton(QStringLiteral("Copy Link"), [self] {
            if (self)
                self->copyLink();
        });
        copy->setObjectName(QStringLiteral("copyLink"));
        // A new card ends every link and QR code handed out: asked first,
        // like the top bar's action.
        auto *refresh = new TextActionButton(QStringLiteral("Refresh Card"), [self] {
            if (self)
                detachTask(self->confirmRegenerate(), self, "regenerating a card");
        });
        refresh->setObjectName(QStringLiteral("refreshCard"));
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        actions->addWidget(copy);
        actions->addWidget(refresh);
        actions->addStretch(1);
        column->addLayout(actions);
        column->addWidget(
            centred(TextRole::BodySmall, QStringLiteral("Share this link to recruit supporters"), secondary));
        auto *link = centred(TextRole::BodyMedium, shown.supportLink);
        link->setObjectName(QStringLiteral("supportLink"));
        QFont mono = link->font();
        mono.setFamily(QStringLiteral("RobotoMono"));
        link->setFont(mono);
        link->setMaxLines(1);
        column->addWidget(link);
        return box;
    }));
    return entries;
}

QCoro::Task<bool> confirmNewCard(QWidget *over)
{
    ElegantConfirmOptions confirm;
    confirm.title = QStringLiteral("Regenerate your card");
    confirm.body = QStringLiteral("This will make your current QR code link invalid. People with the old link won't be "
                                  "able to join. Are you sure that you want to continue?");
    confirm.confirmLabel = QStringLiteral("Yes. Generate New.");
    confirm.cancelLabel = QStringLiteral("No. Cancel.");
    confirm.destructive = true;
    const std::optional<bool> agreed = co_await showElegantConfirm(over, confirm);
    co_return agreed == true;
}

QCoro::Task<void> DunmirCardPage::confirmRegenerate()
{
    if (m_generating)
        co_return;
    QPointer<DunmirCardPage> self(this);
    const bool agreed = co_await confirmNewCard(this);
    if (self && agreed)
        co_await generate();
}

QCoro::Task<void> DunmirCardPage::generate()
{
    if (m_generating)
        co_return;
    m_generating = true;
    republish();
    QPointer<DunmirCardPage> self(this);
    std::optional<VelmorinCard> card;
    std::optional<QString> failure;
    try {
        SupporterRepository repository;
        card = co_await repository.generateVelmorinCard();
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    m_generating = false;
    if (!card) {
        // A reply without a card made none: the card shown before stays.
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to generate card"), failure);
        republish();
        co_return;
    }
    resource()->setValue(card);
    republish();
    m_context.toast(ToastVariant::Success, QStringLiteral("Dunmir Card generated"));
}

void DunmirCardPage::copyLink()
{
    if (!record() || !*record() || !m_context.clipboard)
        return;
    m_context.clipboard->setText((*record())->supportLink);
    m_context.toast(ToastVariant::Success, QStringLiteral("Support link copied"));
}

// ---------------------------------------------------------------- supporters

namespace {

struct LevelWord
{
    SupportLevel level;
    const char *wire;
    const char *label;
    QRgb colour;
};

const std::array<LevelWord, 3> kLevels { { { SupportLevel::sensitive, "SENSITIVE", "Sensitive", 0xFF0078D4 },
    { SupportLevel::regular, "REGULAR", "Regular", 0xFFD97548 }, { SupportLevel::full, "FULL", "Full", 0xFF0F7B0F } } };

const LevelWord &levelWord(SupportLevel level)
{
    for (const LevelWord &word : kLevels)
        if (word.level == level)
            return word;
    return kLevels[1];
}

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
    auto *label = kit::text(
        TextRole::LabelSmall, text, [colour] { return QColor::fromRgba(colour); }, 600);
    return label;
}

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
    auto *chips = new QHBoxLayout;
    const LevelWord &level = levelWord(supporter.supportLevel);
    chips->addWidget(toneLabel(QLatin1String(level.label), level.colour));
    chips->addWidget(toneLabel(supporterwords::wire(supporter.status).toUpper(), statusColour(supporter.status)));
    for (const QString &tag : supporter.tags)
        chips->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
    chips->addStretch(1);
    texts->addLayout(chips);
    row->addLayout(texts, 1);
    row->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("›"), secondary));
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

MySupportersPage::MySupportersPage(const PageContext &context, QWidget *parent)
    : MySupportersPage(context, std::make_shared<Shared>(), parent)
{ }

MySupportersPage::MySupportersPage(const PageContext &context, std::shared_ptr<Shared> shared, QWidget *parent)
    : ListPage<EnrichedSupporter>(context, spec(shared), rows(shared), parent)
    , m_shared(std::move(shared))
{
    setObjectName(QStringLiteral("mySupportersPage"));
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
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
    tags->hide();
    m_shared->tagButton = tags;
    line->addWidget(tags);
    auto *chosen = kit::text(TextRole::BodySmall, tagsLabel({}), secondary);
    chosen->setObjectName(QStringLiteral("tagFilterLabel"));
    m_shared->tagLabel = chosen;
    line->addWidget(chosen);
    line->addStretch(1);
    if (m_shared->counts && m_shared->counts->parentWidget() && m_shared->counts->parentWidget()->layout())
        m_shared->counts->parentWidget()->layout()->addWidget(controls);
}

void MySupportersPage::chooseLevel(std::optional<SupportLevel> level)
{
    // The level already chosen asks nothing.
    if (level == m_shared->level)
        return;
    m_shared->level = level;
    reload();
}

void MySupportersPage::toggleTag(const QString &tag)
{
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
    QPointer<MySupportersPage> self(this);
    const QString title = tagsLabel(m_shared->selectedTags);
    const std::optional<int> picked = co_await showElegantPickerRows(this, title, labels, marks);
    if (!self || !picked || *picked < 0 || *picked >= labels.size())
        co_return;
    toggleTag(labels.at(*picked));
}

void MySupportersPage::openRow(const QString &id)
{
    for (const EnrichedSupporter &supporter : items()) {
        if (supporter.id == id) {
            detachTask(showSupporter(supporter), this, "showing a supporter");
            return;
        }
    }
}

QCoro::Task<void> MySupportersPage::showSupporter(EnrichedSupporter supporter)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("supporterSheet"));
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    column->addWidget(contactrows::initialsBadge(letter(supporter.supporter.name), 64), 0, Qt::AlignHCenter);
    column->addWidget(centred(TextRole::HeadlineSmall, supporter.supporter.name, {}, 700));
    column->addWidget(centred(TextRole::BodyMedium, supporter.supporter.email, secondary));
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
    if (supporter.message && !supporter.message->isEmpty()) {
        column->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Message"), {}, 600));
        auto *message = kit::text(TextRole::BodyMedium, *supporter.message, secondary);
        message->setWordWrap(true);
        column->addWidget(message);
    }
    if (supporter.skills && !supporter.skills->isEmpty())
        column->addWidget(kit::text(
            TextRole::BodySmall, QStringLiteral("Skills: ") + supporter.skills->join(QStringLiteral(", ")), secondary));
    column->addWidget(kit::text(TextRole::BodySmall,
        QStringLiteral("Joined ")
            + QLocale(QLocale::English)
                  .toString(supporter.createdAt.toLocalTime().date(), QStringLiteral("MMM d, yyyy")),
        secondary));
    QPointer<MySupportersPage> self(this);
    const std::optional<QVariant> chosen = co_await showElegantSheet(this, content);
    if (!self || !chosen)
        co_return;
    const QString choice = chosen->toString();
    if (choice.startsWith(u'-')) {
        co_await changeTag(supporter.supporterId, choice.mid(1), false);
        co_return;
    }
    ElegantTextPromptOptions prompt;
    prompt.title = QStringLiteral("Add Tag");
    prompt.fieldLabel = QStringLiteral("Enter tag name...");
    prompt.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> typed = co_await showElegantTextPrompt(this, prompt);
    if (!self || !typed || typed->trimmed().isEmpty())
        co_return;
    co_await changeTag(supporter.supporterId, typed->trimmed(), true);
}

QCoro::Task<void> MySupportersPage::changeTag(QString supporterId, QString tag, bool add)
{
    QPointer<MySupportersPage> self(this);
    // Tags are addressed by the supporter's user id, not the relationship's.
    const QStringList ids { supporterId };
    const QStringList tags { tag };
    try {
        SupporterRepository repository;
        if (add)
            co_await repository.addTags(ids, tags);
        else
            co_await repository.removeTags(ids, tags);
    } catch (...) {
        qDebug().noquote() << (add ? QStringLiteral("Failed to add tag: ") : QStringLiteral("Failed to remove tag: "))
                + exceptionText(std::current_exception());
        co_return;
    }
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
    if (!byLevel.isObject())
        return { loaded, 0, 0, 0 };
    const QJsonObject counts = byLevel.toObject();
    qint64 total = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        total += it.value().toInteger();
    return { total, counts.value(QStringLiteral("SENSITIVE")).toInteger(),
        counts.value(QStringLiteral("REGULAR")).toInteger(), counts.value(QStringLiteral("FULL")).toInteger() };
}

void MySupportersPage::Shared::showCounts(qsizetype loaded)
{
    if (!counts)
        return;
    const std::array<qint64, 4> numbers = levelCounts(metadata, loaded);
    const std::array<std::pair<const char *, QRgb>, 4> cards { { { "Total", 0xFF3D4A94 }, { "Sensitive", 0xFF0078D4 },
        { "Regular", 0xFFD97548 }, { "Full", 0xFF0F7B0F } } };
    auto *row = static_cast<QHBoxLayout *>(counts->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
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

ListPageBase::Spec MySupportersPage::spec(const std::shared_ptr<Shared> &shared)
{
    Spec spec;
    spec.title = QStringLiteral("My Supporters");
    spec.searchHint = QStringLiteral("Search supporters...");
    spec.debounce = std::chrono::milliseconds(0);
    spec.loadMoreAt = 0.9;
    auto *intro = new QWidget;
    auto *column = new QVBoxLayout(intro);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PageIntroCard(QStringLiteral("my-supporters"), QStringLiteral("Supporters"),
        QStringLiteral("People who've publicly said they back you and let me post on their behalf when you broadcast."),
        QStringLiteral("Who are your"), QStringLiteral("the 47 supporters who let you co-post their rally photos.")));
    auto *counts = new QWidget;
    counts->setObjectName(QStringLiteral("supporterCounts"));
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
ListPage<EnrichedSupporter>::Rows MySupportersPage::rows(const std::shared_ptr<Shared> &shared)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fetch = [shared](PaginationParams params, ListQuery) -> QCoro::Task<PaginatedResponse<EnrichedSupporter>> {
        // Held by the frame: the closure may go with the page while this waits.
        // The coroutine frame keeps its own copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::shared_ptr<Shared> state = shared;
        const std::optional<SupportLevel> level = state->level;
        const std::optional<QStringList> tags
            = state->selectedTags.isEmpty() ? std::nullopt : std::optional<QStringList>(state->selectedTags);
        const std::optional<PaginationParams> paging = params;
        SupporterRepository repository;
        PaginatedResponse<EnrichedSupporter> page = co_await repository.getSupporters(paging, level, tags);
        if (params.page == 1) {
            state->knownTags = co_await repository.getAllTags();
            state->metadata = page.metadata;
            state->showCounts(page.items.size());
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
        return query.search.isEmpty() || supporter.supporter.name.contains(query.search, Qt::CaseInsensitive)
            || supporter.supporter.email.contains(query.search, Qt::CaseInsensitive);
    };
    return rows;
}
