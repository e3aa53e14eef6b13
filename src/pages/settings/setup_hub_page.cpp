/*
 * Builds the compact window's setup column: an identity card for the signed-in user, then one card
 * of tappable rows per menu section. A closure makes the column from the session, the permissions
 * and the counts as they stand, and a slot runs it again when the bus signals a change, so no row
 * is updated in place. The bus and the page context are held by reference and must outlive the
 * page.
 */
#include "pages/settings/setup_hub_page.h"

#include "config/routing/route_access.h"
#include "services/auth/auth_service.h"
#include "services/menu_counts_bus.h"
#include "services/navigator.h"
#include "shell/menu_columns.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/rebuilt_slot.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Without a user the column still gets a widget, an empty one. A name of blanks counts as no name:
// the email then becomes the title and the second line is left out, while a real name has the
// email below it.
QWidget *identityCard(const std::optional<User> &user)
{
    if (!user)
        return new QWidget;
    const QString name = user->name.value_or(QString()).trimmed();
    const QString shown = name.isEmpty() ? user->email : name;
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("setupIdentity"));
    card->setElevation(ElegantElevation::Standard);
    auto *line = new QHBoxLayout;
    line->setSpacing(14);
    line->addWidget(
        new LetterAvatar(shown, 34, { [] { return AppTheme::accent(); }, [] { return QColor(Qt::white); } }));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    ElegantLabel *title = kit::text(TextRole::HeadlineSmall, shown, {}, 600);
    title->setObjectName(QStringLiteral("setupIdentityName"));
    texts->addWidget(title);
    if (!name.isEmpty() && !user->email.isEmpty())
        texts->addWidget(kit::text(TextRole::BodySmall, user->email, [] { return AppTheme::txtSecondary(); }));
    line->addLayout(texts, 1);
    card->contentLayout()->addLayout(line);
    return card;
}

} // namespace

// Gives nothing rather than 0 for a counter, since a value here becomes a chip on the row: a
// counter of 3 gives 3, a counter of 0 gives no chip. A count the item carries itself comes first,
// and the counter is then not read.
std::optional<int> MobileSetupPage::badgeOf(const MenuItem &item, const MenuCounts &counts)
{
    if (item.trailingCount)
        return item.trailingCount;
    if (item.countKey) {
        const int count = counts.byKey(*item.countKey);
        if (count > 0)
            return count;
    }
    return std::nullopt;
}

QList<MenuSection> MobileSetupPage::visibleSections(
    bool countsLoaded, const MenuCounts &counts, const std::function<bool(const QString &)> &hasPermission)
{
    // The rows of the wide window's setup column: a compact window has no
    // other way to the Personalize hub, the watched subjects and sources and
    // the trackers of every kind.
    return MenuData::filterByPermission(
        MenuData::shellSetupMenuSections(MenuData::dynamicItems(countsLoaded, counts)), hasPermission);
}

MobileSetupPage::MobileSetupPage(const PageContext &context, MenuCountsBus &counts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileSetupPage"));
    MenuCountsBus *bus = &counts;
    auto build = [this, bus, &context]() -> QWidget * {
        auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 24);
        layout->addWidget(identityCard(context.session.user()));
        const RouteAccess *access = context.access;
        // With no access object the check lets a row through.
        const auto allowed
            = [access](const QString &permission) { return !access || access->hasPermission(permission); };
        for (const MenuSection &section : visibleSections(bus->loaded(), bus->counts(), allowed)) {
            QList<ElegantListRow> rows;
            for (const MenuItem &item : section.items) {
                ElegantListRow row;
                if (!item.iconAsset.isEmpty())
                    row.svgAsset = item.iconAsset;
                row.title = item.label;
                if (const std::optional<int> badge = badgeOf(item, bus->counts()))
                    row.trailing = new MenuCountChip(*badge);
                // The tap comes after this loop, when the sections made for it are gone, so the
                // item is captured by value. The page pointer is guarded because an item's own
                // action takes the page as its argument.
                QPointer<MobileSetupPage> self(this);
                row.onTap = [self, item, &context] {
                    if (item.onTap && self)
                        item.onTap(self);
                    else if (context.navigator)
                        context.navigator->push(item.route);
                };
                rows.append(row);
            }
            auto *card = new ElegantListSectionCard(section.label, rows);
            card->setObjectName(QStringLiteral("setupSection:") + section.label);
            layout->addWidget(card);
        }
        return column;
    };
    // Built again on every change of the counts, so badges and the watched
    // sources follow them while the page is open.
    auto *holder = new RebuiltSlot(build);
    connect(bus, &MenuCountsBus::changed, holder, &RebuiltSlot::rebuild);

    FormPage::Spec spec;
    spec.title = QStringLiteral("Setup");
    spec.initial = QJsonObject {};
    spec.showSubmit = false;
    spec.maxWidth = 720;
    spec.extra = [holder](const QJsonObject &) { return holder; };
    m_form = new FormPage(context, std::move(spec), this);
    pagehost::fill(this, m_form);
    // Comes last, once the connection stands, so that a change signalled during this call already
    // reaches the slot.
    bus->ensureLoaded();
}
