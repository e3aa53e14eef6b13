/*
 * Shows one contact as a column of cards and runs the changes a user can make to it. The base page
 * gets its fetch, actions and sections from spec(); a fetched contact goes through sections(),
 * which turns it into keyed entries whose closures build the cards from the free functions below.
 * Editing, adding to lists and removing from one are coroutines that end in reload() on success,
 * so the cards are redrawn from a fresh read and not patched by hand. Deleting leaves the page
 * instead. After an await, members are touched only once the page is known to be still there.
 */
#include "pages/contacts/contact_detail_page.h"

#include "pages/contacts/contact_actions.h"
#include "pages/contacts/contact_rows.h"
#include "pages/contacts/contact_rules.h"
#include "services/contacts/contact_list_service.h"
#include "services/contacts/contact_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// Handed to kit::text as a function, not as a colour, so the label asks the theme itself instead
// of keeping one fixed value.
QColor secondary()
{
    return AppTheme::txtSecondary();
}

ElegantCard *card(const QString &objectName)
{
    auto *box = new ElegantCard;
    box->setObjectName(objectName);
    box->contentLayout()->setSpacing(8);
    return box;
}

ElegantLabel *heading(const QString &text)
{
    return kit::text(TextRole::BodyLarge, text, {}, 600);
}

ElegantLabel *caption(const QString &text)
{
    return kit::text(
        TextRole::LabelSmall, text, [] { return AppTheme::txtTertiary(); }, 600);
}

// With a tone the glyph keeps that fixed colour; without one it takes the theme's secondary
// colour. Both branches are wrapped in std::function because a capturing lambda and a plain
// function have no common type for the conditional.
QWidget *glyphIcon(const QString &glyph, std::optional<QColor> tone)
{
    auto *icon = kit::text(TextRole::BodyLarge, glyph,
        tone ? std::function<QColor()>([tone] { return *tone; }) : std::function<QColor()>(secondary));
    icon->setObjectName(QStringLiteral("rowGlyph"));
    return icon;
}

// A platform's own icon, tinted with its colour.
class ProviderMark : public QWidget
{
public:
    ProviderMark(QString asset, QColor tint)
        : m_asset(std::move(asset))
        , m_tint(tint)
    {
        setObjectName(QStringLiteral("providerIcon"));
        // The mark paints a picture and holds no text, so the asset string serves as its
        // accessible name.
        setAccessibleName(m_asset);
        setFixedSize(kSize, kSize);
    }
    static constexpr int kSize = 18;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Asked for with the widget's current pixel ratio at each paint, so the icon is rendered
        // for the screen the page is on at that moment.
        painter.drawPixmap(0, 0, ShellLook::svgIcon(m_asset, kSize, m_tint, devicePixelRatioF()));
    }

private:
    QString m_asset;
    QColor m_tint;
};

// The platform's icon for a social profile, else the link glyph.
QWidget *socialIcon(const QString &label, const QColor &tone)
{
    const std::optional<QString> platform = contactrules::socialPlatform(label);
    // Two lookups that can each come up empty: the label may name no known platform, and a known
    // platform may have no icon asset.
    const std::optional<QString> asset = platform ? AppTheme::providerIconAsset(*platform) : std::nullopt;
    // Renders the icon once just to see that it can be drawn. A null pixmap would leave an empty
    // square of 18 pixels, so that case falls through to the link glyph.
    if (asset && !ShellLook::svgIcon(*asset, ProviderMark::kSize, tone).isNull())
        return new ProviderMark(*asset, tone);
    return glyphIcon(QStringLiteral("🔗"), tone);
}

// One row: the icon, then a small label above its value. The other overload and the social
// profiles both end here, so the cards share one row layout.
QWidget *labelled(QWidget *icon, const QString &label, const QString &value)
{
    auto [row, line] = kit::rowBox(QString(), { 0, 4, 0, 4 }, 12);
    auto *slot = new QWidget;
    // A fixed slot wider than the 18 pixel platform mark, so the texts of stacked rows start at
    // the same x whatever the width of their icon.
    slot->setFixedWidth(24);
    auto *slotLine = new QHBoxLayout(slot);
    slotLine->setContentsMargins(0, 0, 0, 0);
    slotLine->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(slot, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(kit::text(TextRole::LabelSmall, label, secondary));
    auto *text = kit::text(TextRole::BodyMedium, value);
    // A long value is held to one line to keep the rows even; the tooltip carries it in full.
    text->setMaxLines(1);
    kit::setPlainToolTip(text, value);
    column->addWidget(text);
    line->addLayout(column, 1);
    return row;
}

QWidget *labelled(const QString &glyph, const QString &label, const QString &value, std::optional<QColor> tone = {})
{
    return labelled(glyphIcon(glyph, tone), label, value);
}

// The fallback stands in for a missing key, a value that is not a string and an empty string
// alike, since toString() gives an empty string for the first two. With the fallback "Phone", both
// {} and {"label": ""} give "Phone".
QString keyOr(const QJsonObject &entry, const char *key, const QString &fallback)
{
    const QString value = entry.value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}

QWidget *header(const Contact &contact)
{
    auto *box = card(QStringLiteral("contactHeader"));
    QVBoxLayout *column = box->contentLayout();
    column->setAlignment(Qt::AlignHCenter);
    QWidget *initials = contactrows::initialsBadge(contactrules::initials(contact.name), 72);
    initials->setObjectName(QStringLiteral("contactInitials"));
    column->addWidget(initials, 0, Qt::AlignHCenter);
    auto *name = kit::text(TextRole::HeadlineSmall, contact.name, {}, 700);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name, 0, Qt::AlignHCenter);
    // Left out when empty, so no blank line stands between the name and the chip.
    if (!contact.displayTitle().isEmpty())
        column->addWidget(kit::text(TextRole::BodyMedium, contact.displayTitle(), secondary), 0, Qt::AlignHCenter);
    const bool isPublic = contact.type == ContactType::PUBLIC;
    column->addWidget(new ElegantToneChip(isPublic ? QStringLiteral("🌐 Public") : QStringLiteral("🔒 Private"),
                          isPublic ? ElegantTone::Info : ElegantTone::Neutral, false),
        0, Qt::AlignHCenter);
    return box;
}

// Builds the rows without a parent, so the caller owns them: it must put them in a layout or
// delete them. sections() does both, first to learn whether there are rows and later to fill the
// card.
QList<QWidget *> infoRows(const Contact &contact)
{
    QList<QWidget *> rows;
    // Skips a field that is unset or empty, which lets the calls below list the fields in display
    // order without a check of their own.
    auto add = [&rows](const QString &glyph, const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            rows.append(labelled(glyph, label, *value));
    };
    add(QStringLiteral("✉"), QStringLiteral("Email"), contact.email);
    add(QStringLiteral("☎"), QStringLiteral("Phone"), contact.phone);
    if (contact.fullWhatsapp()) {
        // The number is dereferenced below without a check, which relies on fullWhatsapp() being
        // set only when there is a number. With the code "+1" and the number "555" the row reads
        // "+1 555"; without a code it reads "555".
        const QString cc = contact.whatsappCc.value_or(QString());
        add(QStringLiteral("💬"), QStringLiteral("WhatsApp"),
            cc.isEmpty() ? *contact.whatsapp : cc + QLatin1Char(' ') + *contact.whatsapp);
    }
    add(QStringLiteral("🏢"), QStringLiteral("Organization"), contact.organization);
    add(QStringLiteral("💼"), QStringLiteral("Title"), contact.title);
    // Additional entries get a row each, with a default label where they have none. They do not
    // pass through the emptiness check above, so an entry without a number shows its label over an
    // empty value.
    for (const QJsonObject &phone : contact.additionalPhones())
        rows.append(
            labelled(QStringLiteral("☎"), keyOr(phone, "label", QStringLiteral("Phone")), keyOr(phone, "number", {})));
    for (const QJsonObject &email : contact.additionalEmails())
        rows.append(
            labelled(QStringLiteral("✉"), keyOr(email, "label", QStringLiteral("Email")), keyOr(email, "address", {})));
    return rows;
}

// The switch has no default label, so a compiler that warns about unhandled enum values points
// here when a type is added. OTHER, and a value outside the enum, get the star.
QString specialDayGlyph(SpecialDayType type)
{
    switch (type) {
    case SpecialDayType::BIRTHDAY:
        return QStringLiteral("🎂");
    case SpecialDayType::WORK_ANNIVERSARY:
        return QStringLiteral("💼");
    case SpecialDayType::WEDDING_ANNIVERSARY:
        return QStringLiteral("💍");
    case SpecialDayType::OTHER:
        break;
    }
    return QStringLiteral("⭐");
}

// Keeps the same cases as specialDayGlyph(), so a new type needs an entry in both. The values are
// ARGB: 0xFFCA5D00 is fully opaque with red CA, green 5D and blue 00.
QColor specialDayTone(SpecialDayType type)
{
    switch (type) {
    case SpecialDayType::BIRTHDAY:
        return QColor::fromRgba(0xFFCA5D00);
    case SpecialDayType::WORK_ANNIVERSARY:
        return QColor::fromRgba(0xFF0078D4);
    case SpecialDayType::WEDDING_ANNIVERSARY:
        return QColor::fromRgba(0xFFD6336C);
    case SpecialDayType::OTHER:
        break;
    }
    return QColor::fromRgba(0xFF7C3AED);
}

// Takes today's date as an argument and does not read a clock, so the rows of one card all count
// from the same day.
QWidget *specialDays(const Contact &contact, QDate today)
{
    auto *box = card(QStringLiteral("contactSpecialDays"));
    box->contentLayout()->addWidget(heading(QStringLiteral("Special Days")));
    for (const SpecialDay &day : contact.specialDays) {
        auto *row = new QHBoxLayout;
        // The day is written in English whatever the system's locale, and without its year: 5
        // March 1990 reads "March 5". The stretch of 1 gives the row the spare width and pushes
        // the badge to the right edge.
        row->addWidget(
            labelled(specialDayGlyph(day.type), day.displayName(),
                QLocale(QLocale::English).toString(day.date, QStringLiteral("MMMM d")), specialDayTone(day.type)),
            1);
        const int days = contactrules::daysUntilNextOccurrence(day.date, today);
        // No text means no badge, and the row then stands alone. The same number of days picks the
        // wording and the tone, so the two cannot disagree.
        if (const std::optional<QString> badge = contactrules::countdownText(days)) {
            const bool near = contactrules::countdownIsNear(days);
            auto *chip = new ElegantToneChip(*badge, near ? ElegantTone::Warning : ElegantTone::Success, false);
            chip->setObjectName(QStringLiteral("countdownBadge"));
            row->addWidget(chip, 0, Qt::AlignVCenter);
        }
        box->contentLayout()->addLayout(row);
    }
    return box;
}

QWidget *webAndSocial(const Contact &contact)
{
    auto *box = card(QStringLiteral("contactWebSocial"));
    box->contentLayout()->addWidget(heading(QStringLiteral("Web & Social")));
    for (const QJsonObject &site : contact.websites())
        box->contentLayout()->addWidget(
            labelled(QStringLiteral("🔗"), keyOr(site, "label", QStringLiteral("Website")), keyOr(site, "url", {})));
    for (const QJsonObject &profile : contact.socialProfiles()) {
        const QString label = profile.value(QStringLiteral("label")).toString();
        // An unknown network takes the theme's secondary colour. Unlike the labels' colours this
        // is a plain value, read when the card is built and kept by the icon.
        const QColor tone = contactrules::socialColor(label).value_or(AppTheme::txtSecondary());
        // The label as stored picks the icon and the colour; only the visible text falls back to
        // "Social" when it is empty.
        box->contentLayout()->addWidget(labelled(socialIcon(label, tone),
            label.isEmpty() ? QStringLiteral("Social") : label, keyOr(profile, "userName", {})));
    }
    return box;
}

QWidget *addresses(const Contact &contact)
{
    auto *box = card(QStringLiteral("contactAddresses"));
    box->contentLayout()->addWidget(heading(QStringLiteral("Addresses")));
    for (const QJsonObject &address : contact.addresses())
        box->contentLayout()->addWidget(labelled(QStringLiteral("📍"),
            keyOr(address, "label", QStringLiteral("Address")), contactrules::addressLine(address)));
    return box;
}

} // namespace

// The base is initialised before the members, so spec() copies the id into its closure before the
// id is moved into m_id. The page itself is not yet constructed at that point, which is why spec()
// may store the pointer but not read through it.
ContactDetailPage::ContactDetailPage(const PageContext &context, QString id, QWidget *parent)
    : DetailPage<Contact>(context, spec(this, id), parent)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("contactDetailPage"));
    // Made here, not in spec(): the page is a QObject only from now on.
    m_edit = kit::action(this, QStringLiteral("Edit"), QStringLiteral("editContactAction"),
        [this] { detachTask(edit(), this, "editing a contact"); });
    m_addToList = kit::action(this, QStringLiteral("Add to list"), QStringLiteral("addToListAction"),
        [this] { detachTask(addToLists(), this, "adding a contact to lists"); });
    m_delete = kit::action(this, QStringLiteral("Delete"), QStringLiteral("deleteContactAction"),
        [this] { detachTask(confirmDelete(), this, "deleting a contact"); });
    // The screen context is optional; without one the page works the same and describes itself to
    // nobody.
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("contacts.detail");
        // Called later, not here, so it asks for the record each time. Until a contact has been
        // read there is none, and it answers with nothing.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (const Contact *shown = record())
                return serialize(*shown);
            return std::nullopt;
        };
        // An id that cannot be made into a path gives an empty location instead of stopping the
        // page from being built.
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/contacts"), m_id).value_or(QString()));
    }
}

ContactDetailPage::~ContactDetailPage() = default;

// The short form of the contact given to the screen context. Id, name and type are always present;
// the other keys are left out when they hold nothing, so a reader must not count on them.
QJsonObject ContactDetailPage::serialize(const Contact &contact)
{
    QJsonObject map { { QStringLiteral("id"), contact.id }, { QStringLiteral("name"), contact.name },
        { QStringLiteral("type"), contactwords::contactTypeWire(contact.type) } };
    const auto putWhenSet = [&map](const QString &key, const std::optional<QString> &value) {
        // Trimming serves the test only: a value of two spaces is dropped, while " a@b " goes in
        // with its spaces.
        if (value && !value->trimmed().isEmpty())
            map.insert(key, *value);
    };
    putWhenSet(QStringLiteral("email"), contact.email);
    putWhenSet(QStringLiteral("phone"), contact.phone);
    putWhenSet(QStringLiteral("organization"), contact.organization);
    if (!contact.tags.isEmpty())
        map.insert(QStringLiteral("tags"), QJsonArray::fromStringList(contact.tags));
    return map;
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
DetailPage<Contact>::Spec ContactDetailPage::spec(ContactDetailPage *page, const QString &id)
{
    Spec spec;
    spec.subject = QStringLiteral("this contact");
    spec.failure.title = QStringLiteral("Failed to load contact");
    spec.pullToRefresh = true;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [id, page]() -> QCoro::Task<Contact> {
        // The service is a local of the coroutine, so it lives in the frame until the awaited
        // answer is in. The page is read here, when the fetch runs, and not when the closure is
        // made.
        ContactService contacts(page->m_context.http);
        co_return co_await contacts.getContact(id);
    };
    spec.title = [](const Contact *) { return QStringLiteral("Contact"); };
    // Read when pressed: the spec is made before the page's base holds its
    // context, so the context cannot be taken here.
    spec.onBack = [page] { pagehost::goBack(page->m_context, QStringLiteral("/contacts")); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [page](const Contact &) {
        // The same three actions each time, made once in the constructor and owned by the page.
        // They are handed out for a contact, so they are asked for after a fetch, when the
        // pointers have long been set.
        return QList<QAction *> { page->m_edit, page->m_addToList, page->m_delete };
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const Contact &contact) { return page->sections(contact); };
    return spec;
}

QList<KeyedColumn::Entry> ContactDetailPage::sections(const Contact &contact)
{
    // The record as written leaves out the lists, which the last section shows.
    QByteArray print = ordered_json::writeOrderedJson(contact.toJson());
    // Adds the lists by id and name, so joining, leaving or renaming one changes the print: a list
    // with id 7 named Press adds "|7=Press".
    for (const ContactListInfo &list : contact.lists)
        print += '|' + list.id.toUtf8() + '=' + list.name.toUtf8();
    QList<KeyedColumn::Entry> entries;
    // Each entry gets a copy of the whole print, so a change to any part of it shows in all the
    // cards' prints. The print must therefore be complete before the first call. The parent passed
    // to a builder is not used.
    auto add = [&entries, &print](const QString &key, std::function<QWidget *()> build) {
        entries.append({ key, print, [build = std::move(build)](QWidget *) { return build(); }, {} });
    };
    // The builders hold their own copy of the contact, because they may run after this method has
    // returned and its reference argument is gone.
    add(QStringLiteral("header"), [contact] { return header(contact); });
    if (!contact.description.isEmpty())
        add(QStringLiteral("about"), [contact] {
            auto *box = card(QStringLiteral("contactAbout"));
            box->contentLayout()->addWidget(heading(QStringLiteral("About")));
            auto *text = kit::text(TextRole::BodyMedium, contact.description);
            text->setWordWrap(true);
            box->contentLayout()->addWidget(text);
            return box;
        });
    // Whether there are rows at all, asked of rows made and let go at once.
    const QList<QWidget *> anyInfo = infoRows(contact);
    const bool hasInfo = !anyInfo.isEmpty();
    // The rows have no parent, so nothing else would delete them. The builder below makes a new
    // set for the card.
    qDeleteAll(anyInfo);
    if (hasInfo)
        add(QStringLiteral("info"), [contact] {
            auto *box = card(QStringLiteral("contactInfo"));
            box->contentLayout()->addWidget(caption(QStringLiteral("CONTACT INFO")));
            const QList<QWidget *> rows = infoRows(contact);
            for (int i = 0; i < rows.size(); ++i) {
                box->contentLayout()->addWidget(rows[i]);
                // Dividers go between rows and not after the last: three rows get two.
                if (i + 1 < rows.size())
                    box->contentLayout()->addWidget(new ElegantDivider);
            }
            return box;
        });
    if (!contact.addresses().isEmpty())
        add(QStringLiteral("addresses"), [contact] { return addresses(contact); });
    // One card serves both kinds, so either is enough to show it.
    if (!contact.websites().isEmpty() || !contact.socialProfiles().isEmpty())
        add(QStringLiteral("web"), [contact] { return webAndSocial(contact); });
    // The date is the local one, so the day turns at the user's midnight and not at UTC's. It is
    // taken now and kept in the closure, not read when the card is built.
    if (!contact.specialDays.isEmpty())
        add(QStringLiteral("specialDays"),
            [contact, today = m_context.now().toLocalTime().date()] { return specialDays(contact, today); });
    if (!contact.tags.isEmpty())
        add(QStringLiteral("tags"), [contact] {
            auto *box = card(QStringLiteral("contactTags"));
            box->contentLayout()->addWidget(caption(QStringLiteral("TAGS")));
            auto *chips = new QWidget;
            auto *flow = new FlowLayout(chips);
            for (const QString &tag : contact.tags)
                flow->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
            box->contentLayout()->addWidget(chips);
            return box;
        });
    // The buttons below call back into the page, so their closures hold a guarded pointer and do
    // nothing once the page is gone.
    QPointer<ContactDetailPage> self(this);
    // Added without a condition, unlike the cards above: a contact in no list still needs the
    // card's Add button.
    add(QStringLiteral("lists"), [self, contact] {
        auto *box = card(QStringLiteral("contactLists"));
        auto *top = new QHBoxLayout;
        top->addWidget(caption(QStringLiteral("LISTS")), 1);
        auto *addButton = new TextActionButton(QStringLiteral("Add"), [self] {
            if (self)
                detachTask(self->addToLists(), self, "adding a contact to lists");
        });
        addButton->setObjectName(QStringLiteral("addToListButton"));
        top->addWidget(addButton);
        box->contentLayout()->addLayout(top);
        if (contact.lists.isEmpty()) {
            box->contentLayout()->addWidget(
                kit::text(TextRole::BodyMedium, QStringLiteral("☰  Not in any lists yet"), secondary));
            return box;
        }
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips);
        // One chip for each list, with its own remove button beside it. The button's closure
        // copies the list, as the loop variable is gone by the time it is pressed.
        for (const ContactListInfo &list : contact.lists) {
            auto [chip, line] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 2);
            line->addWidget(new ElegantToneChip(list.name, ElegantTone::Info, false));
            auto *remove = new TextActionButton(QStringLiteral("✕"), [self, list] {
                if (self)
                    detachTask(self->removeFromList(list.id, list.name), self, "removing a contact from a list");
            });
            // The id in the object name tells the otherwise identical buttons apart.
            remove->setObjectName(QStringLiteral("removeFromList:") + list.id);
            remove->setToolTip(QStringLiteral("Remove from list"));
            line->addWidget(remove);
            flow->addWidget(chip);
        }
        box->contentLayout()->addWidget(chips);
        return box;
    });
    return entries;
}

QCoro::Task<void> ContactDetailPage::edit()
{
    const std::optional<QString> location
        = pathsegment::location(QStringLiteral("/contacts"), m_id, QStringLiteral("/edit"));
    // There may be no navigator, and an id that does not fit a path gives no location; in both
    // cases pressing Edit does nothing.
    if (!location || !m_context.navigator)
        co_return;
    QPointer<ContactDetailPage> self(this);
    const QVariant saved = co_await m_context.navigator->pushForResult(*location);
    // An edit page left without a result gives an invalid QVariant, which toBool() reads as false,
    // so the contact is read again only after a reported save.
    if (self && saved.toBool())
        reload();
}

QCoro::Task<void> ContactDetailPage::addToLists()
{
    // Without a loaded contact it is not known which lists already hold it, so there is nothing to
    // offer yet.
    if (!record())
        co_return;
    QPointer<ContactDetailPage> self(this);
    // Collected before the first await, so the ids match the record shown when the user asked.
    QSet<QString> already;
    for (const ContactListInfo &list : record()->lists)
        already.insert(list.id);
    QList<ContactList> lists;
    try {
        // Named, not temporaries inside the await: the compiler keeps those
        // wrongly across the suspension.
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto read = [http = &m_context.http]() -> QCoro::Task<QList<ContactList>> {
            // A lambda coroutine finds its captures in the closure object, not in its own frame.
            // `read` must therefore stay alive until the await below is over, and it captures the
            // client's address instead of the page.
            ContactListService service(*http);
            const PaginationParams first { 1, 100 };
            // One page of lists is read, and the sheet offers what that answer holds.
            const PaginatedResponse<ContactList> page = co_await service.getCombinedContactLists(first, std::nullopt);
            co_return page.items;
        };
        const QString message = QStringLiteral("Loading lists...");
        lists = co_await withElegantLoading(this, message, read);
    } catch (...) {
        // m_context is reached through the page, so the page has to be checked before the toast,
        // not just before a reload.
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to load contact lists"),
                friendlyErrorMessage(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    if (lists.isEmpty()) {
        m_context.toast(
            ToastVariant::Info, QStringLiteral("No contact lists available"), QStringLiteral("Create a list first."));
        co_return;
    }
    const std::optional<QList<ContactList>> picked = co_await pickLists(lists, already);
    // No answer means the sheet was dismissed or the page went away; an empty list means nothing
    // new was ticked. Neither needs a message.
    if (!self || !picked || picked->isEmpty())
        co_return;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto add = [http = &m_context.http, chosen = *picked, contactId = m_id]() -> QCoro::Task<void> {
        // Works from copies of the chosen lists and the contact's id, so the calls do not depend
        // on the page while they run.
        ContactListService service(*http);
        // One after the other: the first failure leaves the rest untried.
        for (const ContactList &list : chosen)
            co_await service.addContactToList(list.id, contactId);
    };
    QCoro::Task<bool> adding = contactactions::attempt(this, &m_context, QStringLiteral("Failed to add to lists"), add);
    // attempt() has already told the user about a failure. It can also return true after the page
    // is gone, so the page is checked separately.
    if (!co_await std::move(adding) || !self)
        co_return;
    const qsizetype count = picked->size();
    // Gives "Added to 1 list" for one and "Added to 3 lists" for three.
    m_context.toast(ToastVariant::Success,
        QStringLiteral("Added to %1 list%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
    reload();
}

// Shows a sheet with a checkbox for each list and returns the newly ticked ones, or nothing when
// it is dismissed. It can only add: with A already held, unticking A and ticking B returns just B,
// and A stays as it was. The arguments are taken by value because they are read again after the
// await.
QCoro::Task<std::optional<QList<ContactList>>> ContactDetailPage::pickLists(
    QList<ContactList> lists, QSet<QString> already)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addToListsSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Add to Lists"), {}, 600));
    // Shared by the checkbox callbacks and this coroutine, which reads it after the sheet has
    // closed. It starts with the lists already held, to match the boxes that start ticked.
    auto selected = std::make_shared<QSet<QString>>(already);
    // Made before the checkboxes because their callbacks relabel it, though it goes into the
    // column after them.
    auto *confirm = new PrimaryButton(QStringLiteral("Add "), [content] { closeModal(content, true); });
    confirm->setObjectName(QStringLiteral("addToListsConfirm"));
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto relabel = [confirm, selected, already] {
        // Counts only what would be added. With A already held and A and B ticked the button says
        // "Add (1)"; unticking A leaves it at 1.
        const qsizetype fresh = (*selected - already).size();
        confirm->setText(fresh == 0 ? QStringLiteral("Add ") : QStringLiteral("Add (%1)").arg(fresh));
    };
    for (const ContactList &list : lists) {
        QString label = list.name + QStringLiteral(" — ") + list.memberCountText();
        if (already.contains(list.id))
            label += QStringLiteral(" - Already added");
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto *box = new ElegantCheckBox(label, already.contains(list.id), [selected, relabel, id = list.id](bool on) {
            if (on)
                selected->insert(id);
            else
                selected->remove(id);
            // Runs after the set has changed, so the button shows the new count.
            relabel();
        });
        box->setObjectName(QStringLiteral("pickList:") + list.id);
        column->addWidget(box);
    }
    confirm->setWidth(PrimaryButton::fullWidth);
    column->addWidget(confirm);
    ElegantSheetOptions options;
    options.scrollable = true;
    QPointer<ContactDetailPage> self(this);
    const std::optional<QVariant> answer = co_await showElegantSheet(this, content, options);
    // Only the presence of an answer matters; its value is not read. The choice itself is in
    // `selected`.
    if (!self || !answer)
        co_return std::nullopt;
    QList<ContactList> fresh;
    // Walks the lists and not the set, since a QSet has no order: the result, and so the order of
    // the service calls, follows the order shown in the sheet.
    for (const ContactList &list : lists)
        if (selected->contains(list.id) && !already.contains(list.id))
            fresh.append(list);
    co_return fresh;
}

// Asks, removes the contact from the list behind a spinner, then reads the contact again. The
// arguments are copies because the button that started this may be deleted while the question is
// open. The question says "this contact" when no record is loaded.
QCoro::Task<void> ContactDetailPage::removeFromList(QString listId, QString listName)
{
    QPointer<ContactDetailPage> self(this);
    // The question and its task named before the await: GCC keeps the
    // temporaries of an awaited expression wrongly across the suspension.
    const QString question = QStringLiteral("Remove %1 from \"%2\"?")
                                 .arg(record() ? record()->name : QStringLiteral("this contact"), listName);
    QCoro::Task<bool> asking
        = confirmDestructive(this, QStringLiteral("Remove from List"), question, QStringLiteral("Remove"));
    const bool agreed = co_await std::move(asking);
    // The page is checked first, because the lines below read its members.
    if (!self || !agreed)
        co_return;
    // Copied out of the page so that the removal can finish without it.
    const QString contactId = m_id;
    try {
        // Named, not temporaries inside the await (see the lists above).
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto remove = [listId, contactId, http = &m_context.http]() -> QCoro::Task<void> {
            // As with the lists above, the captures belong to the closure, so `remove` has to
            // outlive the await that runs it.
            ContactListService service(*http);
            co_await service.removeContactFromList(listId, contactId);
        };
        const QString message = QStringLiteral("Removing from list...");
        co_await withElegantLoading(this, message, remove);
    } catch (...) {
        // A failure leaves the cards as they are: the method ends before the reload.
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to remove from list"),
                friendlyErrorMessage(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    m_context.toast(ToastVariant::Success, QStringLiteral("Removed from \"%1\"").arg(listName));
    // The chip goes away through this fresh read; nothing is taken out of the loaded record here.
    reload();
}

QCoro::Task<void> ContactDetailPage::confirmDelete()
{
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto remove = [http = &m_context.http, id = m_id]() -> QCoro::Task<void> {
        // The closure holds the id and the client's address, so the request does not need the page
        // to stay open.
        ContactService contacts(*http);
        co_await contacts.deleteContact(id);
    };
    QCoro::Task<bool> deleting
        = contactactions::confirmDelete(this, &m_context, QStringLiteral("Delete Contact?"), remove);
    // False covers a declined question, a failed deletion, which has had its toast, and a page
    // that is already gone. In none of them is there anything left to leave.
    if (!co_await std::move(deleting))
        co_return;
    // The page may be gone once it is popped: the toast goes through the
    // context, which outlives it.
    const PageContext &context = m_context;
    // Leaving comes first, so the message appears over the page the user returns to. No member may
    // be read after this call.
    pagehost::goBack(context, QStringLiteral("/contacts"));
    context.toast(ToastVariant::Success, QStringLiteral("Contact deleted"));
}
