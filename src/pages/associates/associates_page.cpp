/*
 * Shows the user's shareable card with its QR code on one tab and a searchable list of supporters
 * on the other. AssociatesPage holds one tab at a time: a tap on the segmented control reaches
 * showTab, which drops the current tab and builds the other with a bar of its own. BotTab redraws
 * from its loaded record plus two members, the generating flag and the error, so a change to
 * either is followed by republish. SupportersTab loads one page of supporters, narrows it locally,
 * and reloads after a removal. Work started by a button runs as a detached coroutine and checks a
 * QPointer before it touches the tab again.
 */
#include "pages/associates/associates_page.h"

#include "pages/contacts/contact_rows.h"
#include "pages/supporter/supporter_pages.h"
#include "pages/supporter/supporter_rules.h"
#include "services/clipboard.h"
#include "services/contacts/supporter_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/themed_color.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "utils/user_facing_error.h"

#include <QHBoxLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// A failed read put into the tab's own words.
class AssociatesError : public UserFacingError
{
public:
    // Passes a fixed error name to the base along with the message, which the caller words in
    // full.
    explicit AssociatesError(const QString &message)
        : UserFacingError(QStringLiteral("AssociatesError"), message)
    { }
};

constexpr QRgb kAccent = 0xFF6A3D94;

QColor secondary()
{
    return AppTheme::txtSecondary();
}

// Text that may run over several lines goes through here for its word wrap; names and emails on
// the supporter cards call kit::text directly.
ElegantLabel *line(TextRole role, const QString &text, std::function<QColor()> color = {}, int weight = 0)
{
    auto *label = kit::text(role, text, std::move(color), weight);
    label->setWordWrap(true);
    return label;
}

QWidget *heading(const QString &title, const QString &subtitle)
{
    // The column fills the box, so returning the box hands over both labels with it.
    auto [box, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 4);
    column->addWidget(line(TextRole::HeadlineSmall, title, {}, 700));
    column->addWidget(line(TextRole::BodyMedium, subtitle, secondary));
    return box;
}

KeyedColumn::Entry entry(const QString &key, const QByteArray &print, std::function<QWidget *()> build)
{
    // Adapts a builder without arguments to the entry's signature, which passes a widget that is
    // ignored here. The print stands for the content: sections whose text is fixed pass an empty
    // one, while the error and the card pass their data.
    return { key, print, [build = std::move(build)](QWidget *) { return build(); }, {} };
}

QWidget *howItWorks()
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("howItWorks"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);
    column->addWidget(line(TextRole::HeadlineSmall, QStringLiteral("How it works"), {}, 700));
    // The texts are read below as QLatin1String, so they must stay within Latin-1; a character
    // outside it would come out garbled.
    const std::array<std::pair<const char *, const char *>, 4> steps { {
        { "Generate Card", "Create your unique Dunmir Card with QR code." },
        { "Share with Supporters", "Share the QR code or link with potential supporters." },
        { "Confirm Support", "Supporters scan the code and confirm their support relationship." },
        { "Manage Team", "View and manage your confirmed supporters from the Supporters tab." },
    } };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // Numbers follow the array order, i + 1 giving 1 to 4, so reordering the steps renumbers
        // them.
        auto *number = kit::text(
            TextRole::HeadlineSmall, QString::number(i + 1), [] { return QColor::fromRgba(kAccent); }, 700);
        // A fixed width lines up the text columns of the four rows whatever the width of the
        // digit.
        number->setFixedWidth(28);
        row->addWidget(number, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(line(TextRole::BodyLarge, QLatin1String(steps[i].first), {}, 700));
        texts->addWidget(line(TextRole::BodySmall, QLatin1String(steps[i].second), secondary));
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return card;
}

} // namespace

// ---------------------------------------------------------------- bot tab

BotTab::BotTab(const PageContext &context, std::function<QWidget *()> tabBar, QWidget *parent)
    : DetailPage<std::optional<VelmorinCard>>(context, spec(this), parent)
    , m_tabBar(std::move(tabBar))
{
    setObjectName(QStringLiteral("botTab"));
}

// Called with this before the base class is built, so it may store the page pointer in closures
// but must not read the page's members itself. The closures read m_context and m_tabBar later,
// once the constructor has set them.
DetailPage<std::optional<VelmorinCard>>::Spec BotTab::spec(BotTab *page)
{
    Spec spec;
    spec.subject = QStringLiteral("your card");
    // The service answers none for a failed read, which shows the card to
    // generate.
    spec.fetch = [page]() -> QCoro::Task<std::optional<VelmorinCard>> {
        SupporterService service(page->m_context.http);
        co_return co_await service.getVelmorinCard();
    };
    // The title ignores the record, so it reads the same before and after the card has loaded.
    spec.title = [](const std::optional<VelmorinCard> *) { return QStringLiteral("Associates"); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const std::optional<VelmorinCard> &card) { return page->sections(card); };
    return spec;
}

// Lists the tab from top to bottom, with one of four cards in the middle. The order of the checks
// matters: generating wins over an error, an error over a missing card, and a loaded card comes
// last. A failed refresh therefore shows the error even while the record still holds the earlier
// card.
QList<KeyedColumn::Entry> BotTab::sections(const std::optional<VelmorinCard> &card)
{
    QList<KeyedColumn::Entry> entries;
    // The bar is passed as a factory rather than a widget, so a fresh one can be made when this
    // entry is built again.
    entries.append(entry(QStringLiteral("tabs"), {}, m_tabBar));
    entries.append(entry(QStringLiteral("heading"), {}, [] {
        return heading(QStringLiteral("Bot (Category I)"),
            QStringLiteral("Full access supporters with comprehensive campaign involvement."));
    }));
    // The buttons below capture this guarded pointer, so a click that arrives after the tab is
    // gone does nothing.
    QPointer<BotTab> self(this);
    if (m_generating) {
        entries.append(entry(QStringLiteral("loadingCard"), {}, [] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("loadingCard"));
            auto *text = line(TextRole::BodyMedium, QStringLiteral("Loading your Dunmir Card..."), secondary);
            text->setAlignment(Qt::AlignHCenter);
            box->contentLayout()->addWidget(text);
            return box;
        }));
    } else if (m_error) {
        // The message is copied into the closure because checkAgain and generate reset m_error,
        // and the builder must not depend on the member still being set. Its text is also the
        // print, so a different message gives a different print.
        entries.append(entry(QStringLiteral("errorCard"), m_error->toUtf8(), [self, error = *m_error] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("errorCard"));
            auto *text = line(
                TextRole::BodyMedium, error, [] { return QColor::fromRgba(0xFFE53E3E); }, 600);
            text->setAlignment(Qt::AlignHCenter);
            box->contentLayout()->addWidget(text);
            auto *again = new CleanButton(QStringLiteral("Try Again"), CleanButtonVariant::Primary, [self] {
                if (self)
                    self->checkAgain();
            });
            again->setObjectName(QStringLiteral("tryAgain"));
            box->contentLayout()->addWidget(again, 0, Qt::AlignHCenter);
            return box;
        }));
    } else if (!card) {
        entries.append(entry(QStringLiteral("generateCard"), {}, [self] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("generateCard"));
            QVBoxLayout *column = box->contentLayout();
            auto *title = line(TextRole::HeadlineSmall, QStringLiteral("Generate Your Dunmir Card"), {}, 700);
            title->setAlignment(Qt::AlignHCenter);
            column->addWidget(title);
            auto *text = line(TextRole::BodyMedium,
                QStringLiteral("Create a shareable QR code that supporters can scan to join your team."), secondary);
            text->setAlignment(Qt::AlignHCenter);
            column->addWidget(text);
            // The click handler cannot wait for the coroutine, so the request is detached;
            // generate itself turns away a second click while one is running.
            auto *make = new CleanButton(QStringLiteral("Generate Card"), CleanButtonVariant::Primary, [self] {
                if (self)
                    detachTask(self->generate(), self, "generating a card");
            });
            make->setObjectName(QStringLiteral("generateCardButton"));
            column->addWidget(make, 0, Qt::AlignHCenter);
            return box;
        }));
    } else {
        // The coroutine frame keeps its own copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const VelmorinCard shown = *card;
        // The print is the card's whole JSON, so a change in a field that toJson writes gives a
        // new print. The closure holds its own copy of the card and does not rely on the reference
        // passed to sections.
        entries.append(entry(QStringLiteral("card"), ordered_json::writeOrderedJson(shown.toJson()), [self, shown] {
            auto *box = new ElegantCard;
            box->setObjectName(QStringLiteral("cardView"));
            QVBoxLayout *column = box->contentLayout();
            column->setSpacing(10);
            auto *title = line(TextRole::HeadlineSmall, QStringLiteral("Your Dunmir Card"), {}, 700);
            title->setAlignment(Qt::AlignHCenter);
            column->addWidget(title);
            auto *qr = new QLabel;
            qr->setObjectName(QStringLiteral("qrImage"));
            qr->setFixedSize(200, 200);
            qr->setAlignment(Qt::AlignCenter);
            QImage image;
            const QByteArray bytes = supporterrules::qrBytes(shown.qrCode);
            // Covers both an empty result from qrBytes and bytes that are not a readable image;
            // either way the label falls back to a glyph and takes another object name, which
            // tells the two states apart.
            if (!bytes.isEmpty() && image.loadFromData(bytes)) {
                // A square image becomes exactly 200 by 200. Another shape is scaled until its
                // shorter side is 200, so its longer side runs past the label's edges.
                qr->setPixmap(QPixmap::fromImage(image).scaled(
                    200, 200, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
            } else {
                qr->setObjectName(QStringLiteral("qrPlaceholder"));
                qr->setText(QStringLiteral("▦"));
            }
            // Given as a function that reads AppTheme when called, so the colours are not fixed at
            // build time. The font size matters for the placeholder glyph alone.
            kit::followThemeStyleSheet(qr, [] {
                return QStringLiteral("background: %1; color: %2; border-radius: 12px; font-size: 96px;")
                    .arg(AppTheme::subtleOverlay(0.06).name(QColor::HexArgb), AppTheme::txtPrimary().name());
            });
            column->addWidget(qr, 0, Qt::AlignHCenter);
            auto *id = line(TextRole::BodySmall, QStringLiteral("Card ID: ") + shown.cardId, secondary);
            id->setObjectName(QStringLiteral("cardId"));
            id->setAlignment(Qt::AlignHCenter);
            column->addWidget(id);
            auto *share = new CleanButton(QStringLiteral("Share"), CleanButtonVariant::Secondary, [self] {
                if (self)
                    self->copyLink(QStringLiteral("Support link copied"));
            });
            share->setObjectName(QStringLiteral("shareCard"));
            auto *copy = new CleanButton(QStringLiteral("Copy Link"), CleanButtonVariant::Secondary, [self] {
                if (self)
                    self->copyLink(QStringLiteral("Link copied"));
            });
            copy->setObjectName(QStringLiteral("copyLink"));
            auto *pair = new QHBoxLayout;
            pair->addWidget(share, 1);
            pair->addWidget(copy, 1);
            column->addLayout(pair);
            auto *refresh = new CleanButton(QStringLiteral("Refresh Card"), CleanButtonVariant::Outline, [self] {
                if (self)
                    detachTask(self->refreshCard(), self, "refreshing a card");
            });
            refresh->setObjectName(QStringLiteral("refreshCard"));
            column->addWidget(refresh);
            return box;
        }));
    }
    entries.append(entry(QStringLiteral("howItWorks"), {}, [] { return howItWorks(); }));
    return entries;
}

// Clears the error first, so republish shows what the record holds at that moment, possibly an
// earlier card, while reload reads it again. It does not ask for a new card to be generated.
void BotTab::checkAgain()
{
    m_error.reset();
    republish();
    reload();
}

QCoro::Task<void> BotTab::refreshCard()
{
    // Checked before the question so that the user is not asked while a card is already being
    // made. generate checks again, because the flag may have changed while the dialog was open.
    if (m_generating)
        co_return;
    // A new card ends every link and QR code handed out: asked first.
    QPointer<BotTab> self(this);
    // The tab may have been closed while the dialog was open, so self is tested before a member
    // function is called.
    const bool agreed = co_await confirmNewCard(this);
    if (self && agreed)
        co_await generate();
}

QCoro::Task<void> BotTab::generate()
{
    if (m_generating)
        co_return;
    // The flag is set before the first suspension, so a second call made during the request
    // returns at once. republish then swaps the middle card for the loading one.
    m_generating = true;
    m_error.reset();
    republish();
    // Taken before the wait, since this coroutine may resume after the user has switched tabs and
    // the tab has been deleted; past that point members are read only if self still stands.
    QPointer<BotTab> self(this);
    SupporterService service(m_context.http);
    std::optional<VelmorinCard> card = co_await service.generateVelmorinCard();
    if (!self)
        co_return;
    // Cleared before the value is set, so a redraw from here on shows the card or the error rather
    // than the loading text.
    m_generating = false;
    // On failure the record is left alone, so a card loaded earlier is still there once the error
    // is cleared.
    if (card)
        resource()->setValue(std::move(card));
    else
        m_error = QStringLiteral("Failed to generate card");
    republish();
}

// Share and Copy Link both end here with the same link and differ in the toast alone.
void BotTab::copyLink(const QString &toast)
{
    // record() is a pointer to an optional: the first test covers nothing loaded yet, the second a
    // read that found no card. Without a clipboard there is no toast either, so success is not
    // reported for a copy that did not happen.
    if (!record() || !*record() || !m_context.clipboard)
        return;
    m_context.clipboard->setText((*record())->supportLink);
    m_context.toast(ToastVariant::Success, toast);
}

// ---------------------------------------------------------------- supporters tab

namespace {

// The first word is the filter value carried in the query, the second the label on the chip. Apart
// from "all", the filter word must match a status's wire word, ignoring case, or statusOf finds
// nothing and the chip narrows nothing.
const QList<ListFilter> kStatusChips { { QStringLiteral("all"), QStringLiteral("All") },
    { QStringLiteral("confirmed"), QStringLiteral("Confirmed") },
    { QStringLiteral("pending"), QStringLiteral("Pending") },
    { QStringLiteral("suspended"), QStringLiteral("Suspended") } };

std::optional<SupporterStatus> statusOf(const QString &filter)
{
    // Compares in lower case on both sides. Declined is not among the statuses tried, so
    // "declined" gives none, as does an unknown word.
    const QString word = filter.toLower();
    for (SupporterStatus status : { SupporterStatus::confirmed, SupporterStatus::pending, SupporterStatus::suspended,
             SupporterStatus::terminated })
        if (supporterwords::wire(status).toLower() == word)
            return status;
    return std::nullopt;
}

// The tab shows the first page only: the chips and the search narrow those
// rows, and a narrowed list asks for no further page.
QJsonValue firstPageOnly(QJsonValue reply)
{
    // These objects are copies, so a change to the inner one does not reach the reply until it is
    // put back level by level: pagination into data, then data into body.
    QJsonObject body = reply.toObject();
    QJsonObject data = body.value(QStringLiteral("data")).toObject();
    // A reply without pagination goes back unchanged. That includes a reply that is not an object,
    // since toObject then gives an empty one.
    if (!data.value(QStringLiteral("pagination")).isObject())
        return reply;
    QJsonObject pagination = data.value(QStringLiteral("pagination")).toObject();
    // Both flags are written even if the reply had just one of them; other fields, such as a
    // total, keep their values.
    pagination.insert(QStringLiteral("hasMore"), false);
    pagination.insert(QStringLiteral("hasNext"), false);
    data.insert(QStringLiteral("pagination"), pagination);
    body.insert(QStringLiteral("data"), data);
    return body;
}

bool filtering(const ListQuery &query)
{
    // Decides the wording of an empty list: a search text or a chip other than "all" means rows
    // may exist but be hidden. A search of spaces counts too, as nothing is trimmed.
    return !query.search.isEmpty() || (!query.filter.isEmpty() && query.filter != QLatin1String("all"));
}

// Text and pill colours of a status badge.
std::pair<QColor, QColor> badgeColours(SupporterStatus status)
{
    // Declined leaves the switch for the neutral theme colours at the end. There is no default
    // branch, so a compiler that warns on unhandled enum values can point out a status added
    // later.
    switch (status) {
    case SupporterStatus::pending:
        return { QColor::fromRgba(0xFFCA5D00), QColor::fromRgba(0xFFFFF4E1) };
    case SupporterStatus::confirmed:
        return { QColor::fromRgba(0xFF0F7B0F), QColor::fromRgba(0xFFE1F5E1) };
    case SupporterStatus::suspended:
    case SupporterStatus::terminated:
        return { QColor::fromRgba(0xFFE53E3E), QColor::fromRgba(0xFFFFE7E8) };
    case SupporterStatus::declined:
        break;
    }
    return { AppTheme::txtSecondary(), AppTheme::subtleOverlay(0.08) };
}

QString levelWord(SupportLevel level)
{
    // Regular shares the last return with a value outside the enum, so the card has a word to show
    // in either case.
    switch (level) {
    case SupportLevel::full:
        return QStringLiteral("Full");
    case SupportLevel::sensitive:
        return QStringLiteral("Sensitive");
    case SupportLevel::regular:
        break;
    }
    return QStringLiteral("Regular");
}

} // namespace

SupportersTab::SupportersTab(const PageContext &context, QWidget *tabBar, QWidget *parent)
    : ListPage<EnrichedSupporter>(context, spec(tabBar), rows(this), parent)
{
    setObjectName(QStringLiteral("supportersTab"));
}

ListPageBase::Spec SupportersTab::spec(QWidget *tabBar)
{
    Spec spec;
    spec.title = QStringLiteral("Associates");
    spec.searchHint = QStringLiteral("Search supporters...");
    // No delay is needed while typing, because the search runs over rows already in memory and
    // sends no request.
    spec.debounce = std::chrono::milliseconds(0);
    spec.filters = kStatusChips;
    spec.pullToRefresh = true;
    auto [intro, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    // Adding the bar to the column places it inside the intro box. The spec is made once per tab,
    // so a finished widget is enough here, where BotTab needs a factory.
    column->addWidget(tabBar);
    column->addWidget(heading(QStringLiteral("Supporters (Category II)"),
        QStringLiteral("Campaign-specific supporters with focused involvement.")));
    spec.intro = intro;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [](const ListQuery &query) {
        // Two messages, so that a user whose filter hides the rows is not told to go and find
        // supporters.
        return filtering(query) ? new ElegantEmptyState(U'○', QStringLiteral("No supporters match your filters"),
                   QStringLiteral("Try adjusting your search or filters"))
                                : new ElegantEmptyState(U'○', QStringLiteral("No supporters yet"),
                                    QStringLiteral("Share your Dunmir Card to get supporters"));
    };
    return spec;
}

// Like spec for the card tab, this runs before the base class is built: page may be captured but
// not used until the list calls one of the closures.
ListPage<EnrichedSupporter>::Rows SupportersTab::rows(SupportersTab *page)
{
    Rows rows;
    rows.pageSize = 20;
    // Read item by item: one malformed supporter is left out, not the list.
    // The page's context is read when the list asks, once the page holds it.
    rows.fetchReply = [page](PaginationParams params, ListQuery) -> QCoro::Task<QJsonValue> {
        try {
            SupporterService service(page->m_context.http);
            // The query argument is left unnamed and unused; paging parameters are what the
            // request is given.
            QJsonValue reply = co_await service.getSupportersReply(params);
            co_return firstPageOnly(reply);
        } catch (const std::exception &error) {
            // Puts the failure into words for the tab and keeps at most 200 characters of the
            // cause, so that a long reply text does not fill the screen. The prefix is not counted
            // in the 200.
            throw AssociatesError(
                QStringLiteral("Failed to load supporters: ") + QString::fromUtf8(error.what()).left(200));
        }
    };
    rows.read = &EnrichedSupporter::fromJson;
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
    rows.row = [page](const EnrichedSupporter &supporter, ListRowState) { return page->card(supporter); };
    // The status chips and the search narrow the rows loaded; nothing is
    // asked of the server. The search is taken as typed.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [](const EnrichedSupporter &supporter, const ListQuery &query) {
        // With the chip "pending", a confirmed supporter is dropped here and a pending one goes on
        // to the search test. A filter word that statusOf does not know drops nobody.
        if (!query.filter.isEmpty() && query.filter != QLatin1String("all")) {
            const std::optional<SupporterStatus> status = statusOf(query.filter);
            if (status && supporter.status != *status)
                return false;
        }
        // Either field may contain the text, in any case: "ann" finds "Joanna" by name, or an
        // address with those letters in it. An empty search keeps the row.
        const QString search = query.search.toLower();
        return search.isEmpty() || supporter.supporter.name.toLower().contains(search)
            || supporter.supporter.email.toLower().contains(search);
    };
    return rows;
}

QWidget *SupportersTab::card(const EnrichedSupporter &supporter)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("supporterCard"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(contactrows::initialsBadge(supporterrules::pairInitials(supporter.supporter.name), 40));
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(kit::text(TextRole::BodyLarge, supporter.supporter.name, {}, 600));
    // Held to one line, so a long address does not stretch the card's height.
    auto *email = kit::text(TextRole::BodySmall, supporter.supporter.email, secondary);
    email->setMaxLines(1);
    who->addWidget(email);
    top->addLayout(who, 1);
    const std::pair<QColor, QColor> colours = badgeColours(supporter.status);
    // Copied out because the badge's colour function outlives this call and has to carry the value
    // itself.
    const QColor ink = colours.first;
    const QColor fill = colours.second;
    auto *badge = kit::text(
        TextRole::LabelSmall, supporterwords::wire(supporter.status).toUpper(), [ink] { return ink; }, 600);
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px; padding: 3px 8px;").arg(fill.name(QColor::HexArgb)));
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);
    // A full supporter without a subcategory reads "Level: Full (General)".
    column->addWidget(kit::text(TextRole::BodySmall,
        QStringLiteral("Level: ") + levelWord(supporter.supportLevel) + QStringLiteral(" (")
            + supporter.subcategory.value_or(QStringLiteral("General")) + QStringLiteral(")"),
        secondary));
    // Skills may be absent or an empty list; both leave the line out rather than show a bare
    // "Skills: ".
    if (supporter.skills && !supporter.skills->isEmpty())
        column->addWidget(kit::text(
            TextRole::BodySmall, QStringLiteral("Skills: ") + supporter.skills->join(QStringLiteral(", ")), secondary));
    // Counted from the confirmation, or from the creation of the record for a supporter not yet
    // confirmed. The current time comes from the page context rather than the system clock
    // directly.
    auto *joined = kit::text(TextRole::BodySmall,
        QStringLiteral("Joined: ")
            + supporterrules::ageText(supporter.confirmedAt.value_or(supporter.createdAt), m_context.now()),
        secondary);
    joined->setObjectName(QStringLiteral("joined"));
    column->addWidget(joined);
    QPointer<SupportersTab> self(this);
    auto *buttons = new QHBoxLayout;
    auto *edit = new CleanButton(
        QStringLiteral("Edit"), CleanButtonVariant::Secondary, [self, name = supporter.supporter.name] {
            if (self)
                self->m_context.toast(
                    ToastVariant::Info, QStringLiteral("Edit ") + name + QStringLiteral(" coming soon"));
        });
    edit->setObjectName(QStringLiteral("editSupporter"));
    // The closure keeps its own copy of the supporter, so the click does not depend on the list's
    // row still being in memory.
    auto *remove = new CleanButton(QStringLiteral("Remove"), CleanButtonVariant::Outline, [self, supporter] {
        if (self)
            detachTask(self->removeSupporter(supporter), self, "removing a supporter");
    });
    remove->setObjectName(QStringLiteral("removeSupporter"));
    buttons->addWidget(edit, 1);
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);
    return card;
}

// Takes the supporter by value so that the copy lives in the coroutine frame; a reference could
// dangle once the list is rebuilt during a wait.
QCoro::Task<void> SupportersTab::removeSupporter(EnrichedSupporter supporter)
{
    QPointer<SupportersTab> self(this);
    // Named locals stay in the frame until the dialog is answered, which temporary strings in the
    // inner expression need not be relied on for.
    const QString name = supporter.supporter.name;
    const QString title = QStringLiteral("Remove Supporter");
    const QString body = QStringLiteral("Are you sure you want to remove ") + name + QStringLiteral("?");
    const QString confirmLabel = QStringLiteral("Remove");
    // A refusal ends here, before a request is sent.
    if (!co_await confirmDestructive(this, title, body, confirmLabel))
        co_return;
    SupporterService service(m_context.http);
    const bool removed = co_await service.terminateSupporter(supporter.id);
    // The tab can be gone by the time the service answers; then neither toast nor reload may run,
    // as both go through its members.
    if (!self)
        co_return;
    // On failure the row stays as it was and no reload is made.
    if (!removed) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to remove ") + name);
        co_return;
    }
    m_context.toast(ToastVariant::Success, name + QStringLiteral(" removed"));
    // The list is read again rather than having the row taken out locally, so it shows what the
    // service now reports.
    reload();
}

// ---------------------------------------------------------------- hub

AssociatesPage::AssociatesPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("associatesPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Goes through showTab like a tap does. m_tab must start at a value other than 0, or the early
    // return there would leave the page empty.
    showTab(0);
}

// Makes a new control on every call, because the bar belongs to the tab it sits in and goes with
// it. It reads m_tab for the selected segment, so m_tab must be set before the bar is built.
QWidget *AssociatesPage::tabBar()
{
    auto *tabs = new ElegantSegmentedControlBase;
    tabs->setObjectName(QStringLiteral("associatesTabs"));
    tabs->setLabels({ QStringLiteral("Bot"), QStringLiteral("Supporters") });
    tabs->setSelectedIndex(m_tab);
    connect(tabs, &ElegantSegmentedControlBase::segmentTapped, this, &AssociatesPage::showTab);
    return tabs;
}

void AssociatesPage::showTab(int tab)
{
    // Ignores an index other than 0 or 1, and a tap on the tab already shown, which would
    // otherwise throw away its loaded state.
    if ((tab != 0 && tab != 1) || tab == m_tab)
        return;
    // Set before the new tab is made, so that its bar selects the right segment.
    m_tab = tab;
    // The tab shown before goes with its state; the new one reads afresh.
    if (m_current) {
        m_layout->removeWidget(m_current);
        m_current->hide();
        // Deleted later, not at once: the tap that led here was sent by a control inside this very
        // widget, which must survive until its signal has returned.
        m_current->deleteLater();
    }
    QPointer<AssociatesPage> self(this);
    // BotTab may call this whenever its sections are built, so it checks that the page still
    // exists and otherwise gives an empty widget. SupportersTab gets the result of a single call.
    const auto bar = [self]() -> QWidget * { return self ? self->tabBar() : new QWidget; };
    m_current = tab == 0 ? static_cast<QWidget *>(new BotTab(m_context, bar, this))
                         : static_cast<QWidget *>(new SupportersTab(m_context, bar(), this));
    m_layout->addWidget(m_current);
}
