/*
 * Builds the small widgets and objects that several list pages share: a popup menu that answers
 * with an index, placeholder and message cards, a list page's spec, and a refresh action made on
 * demand. The functions keep nothing between calls; the lasting object is the action, which the
 * caller holds in its own QPointer. The widgets come back without a parent, so the caller has to
 * place them in a layout or delete them.
 */
#include "pages/plans/plan_pieces.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"

#include <QAction>
#include <QVBoxLayout>

namespace planpieces {

QCoro::Task<std::optional<int>> chooseFromMenu(QWidget *anchor, QList<MenuRow> rows)
{
    QList<ElegantPopupRow> popup;
    for (const MenuRow &row : rows) {
        ElegantPopupRow item;
        item.label = row.label;
        item.destructive = row.destructive;
        popup.append(item);
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    const std::optional<int> picked = co_await chooseElegantPopupRows(anchor, popup, options);
    // With three rows, 0, 1 and 2 pass, while -1, 3 and a menu closed without a pick all become
    // nullopt, so the caller can index its own list without another range check.
    if (!picked || *picked < 0 || *picked >= rows.size())
        co_return std::nullopt;
    co_return picked;
}

QWidget *skeletonCard(const QList<QPair<QSize, double>> &bars)
{
    auto *card = new ElegantCard;
    card->contentLayout()->setSpacing(8);
    for (const auto &[size, opacity] : bars) {
        auto *bar = new QWidget;
        bar->setFixedSize(size);
        // A plain QWidget paints no background by itself; auto fill makes it paint the palette's
        // Window colour, which is set just below.
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, AppTheme::withOpacity(AppTheme::bdrMedium(), opacity));
        bar->setPalette(palette);
        card->contentLayout()->addWidget(bar);
    }
    return card;
}

QWidget *centredCard(const QString &title, const QString &text, const QString &name)
{
    auto *box = new QWidget;
    auto *holder = new QVBoxLayout(box);
    holder->setContentsMargins(0, 24, 0, 0);
    auto *card = new ElegantCard;
    card->setObjectName(name);
    ElegantLabel *heading = kit::text(TextRole::BodyLarge, title, {}, 600);
    heading->setAlignment(Qt::AlignHCenter);
    card->contentLayout()->addWidget(heading);
    ElegantLabel *body = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    card->contentLayout()->addWidget(body);
    holder->addWidget(card);
    return box;
}

QWidget *noMatchLine(const QString &name)
{
    auto *box = new QWidget;
    auto *line = new QVBoxLayout(box);
    line->setContentsMargins(4, 8, 4, 8);
    ElegantLabel *none = kit::text(
        TextRole::BodyMedium, QStringLiteral("Nothing matches your search."), [] { return AppTheme::txtSecondary(); });
    none->setObjectName(name);
    line->addWidget(none);
    return box;
}

ListPageBase::Spec listSpec(
    const QString &title, const QString &failureTitle, int skeletonRows, QWidget *(*skeletonRow)())
{
    ListPageBase::Spec made;
    made.title = title;
    made.failure.title = failureTitle;
    made.pullToRefresh = true;
    made.skeletonRows = skeletonRows;
    made.skeletonRow = skeletonRow;
    made.padding = QMargins(16, 8, 16, 24);
    return made;
}

QList<QAction *> refreshAction(
    QPointer<QAction> &held, QObject *owner, const QString &name, const std::function<void()> &onTrigger)
{
    // The QPointer turns null when its action is deleted, so a lost action is made afresh. While
    // it lives, the same action is returned and a later call's name and onTrigger are ignored.
    if (!held) {
        held = new QAction(QStringLiteral("Refresh"), owner);
        held->setObjectName(name);
        held->setToolTip(QStringLiteral("Refresh"));
        // With owner as the context object, the connection ends when owner is destroyed.
        QObject::connect(held, &QAction::triggered, owner, onTrigger);
    }
    return { held.data() };
}

} // namespace planpieces
