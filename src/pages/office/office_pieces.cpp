/*
 * Builds the shared widgets, list settings and assistant data that list pages put together. A row
 * starts from rowHead, whose column the caller may extend with addSummary and whose line may take
 * a menuButton, and is then wrapped by rowCard. The menu behind such a button runs through
 * chooseAction, which suspends until the user answers. The functions keep no state between calls;
 * what a later callback needs is captured by value.
 */
#include "pages/office/office_pieces.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "widgets/page/list_page_composer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace officepieces {

TextActionButton *menuButton(const QString &tooltip, const QString &objectName, std::function<void()> onPressed)
{
    auto *button = new TextActionButton(QStringLiteral("⋯"), std::move(onPressed));
    button->setToolTip(tooltip);
    button->setObjectName(objectName);
    return button;
}

QWidget *rowCard(QWidget *body, const QString &objectName, int gap, std::function<void()> onTap)
{
    auto *card = new ElegantCard;
    card->setObjectName(objectName);
    card->setPadding({ 16, 14, 16, 14 });
    card->setChild(body);
    // With an empty onTap no handler is set on the card at all.
    if (onTap)
        card->setOnTap(std::move(onTap));
    // The caller gets the wrapper that holds the gap, not the card; objectName sits on the card
    // inside it, so a lookup by name has to search the children.
    return kit::insetBox(card, { 0, 0, 0, gap });
}

RowHead rowHead(const QString &name, const QString &nameObject, int weight, ElegantToneChip *status)
{
    RowHead head;
    head.body = new QWidget;
    head.column = new QVBoxLayout(head.body);
    head.column->setContentsMargins(0, 0, 0, 0);
    head.column->setSpacing(6);
    head.line = new QHBoxLayout;
    head.line->setSpacing(8);
    auto *title = kit::text(TextRole::BodyLarge, name, {}, weight);
    title->setObjectName(nameObject);
    title->setWordWrap(true);
    title->setMaxLines(2);
    // Stretch 1 gives the name the spare width while the chip keeps its own, so a button the
    // caller appends later lands at the right end.
    head.line->addWidget(title, 1);
    head.line->addWidget(status, 0, Qt::AlignTop);
    // Adding the line to the column, which already belongs to body, also makes body the parent of
    // the title and the chip.
    head.column->addLayout(head.line);
    return head;
}

QWidget *noMatches()
{
    auto *none = kit::text(
        TextRole::BodyMedium, QStringLiteral("Nothing matches your search."), [] { return AppTheme::txtSecondary(); });
    none->setAlignment(Qt::AlignHCenter);
    return none;
}

bool nameMatches(const QString &name, const ListQuery &query)
{
    // A search of "  Rent " becomes "rent" and matches "Rent review"; a search of spaces becomes
    // empty and matches every name.
    const QString needle = query.search.trimmed().toLower();
    return needle.isEmpty() || name.toLower().contains(needle);
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

ListPageBase::Spec namedListSpec(const NamedListWords &words, std::function<bool()> nothingLoaded)
{
    ListPageBase::Spec spec;
    spec.title = words.title;
    spec.searchHint = words.searchHint;
    // No wait is needed between keystrokes, since namedRows matches against names already loaded.
    spec.debounce = std::chrono::milliseconds(0);
    spec.skeletonRows = 5;
    spec.pullToRefresh = true;
    spec.failure.title = words.failureTitle;
    spec.intro = words.intro;
    // The closure runs after this function has returned, so it holds its own copy of words and
    // asks nothingLoaded at that moment rather than now.
    spec.empty = [words, nothingLoaded = std::move(nothingLoaded)](const ListQuery &) -> QWidget * {
        if (nothingLoaded()) {
            auto *card = new ElegantEmptyState(words.emptyGlyph, words.emptyTitle, words.emptyBody);
            card->setObjectName(words.emptyObject);
            return card;
        }
        return noMatches();
    };
    return spec;
}

void showSearchWhenFilled(QWidget *searchField, ResourceState state, bool filled)
{
    if (searchField)
        searchField->setVisible(state == ResourceState::Ready && filled);
}

void addSummary(QVBoxLayout *column, const QString &text)
{
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return;
    auto *summary = kit::text(TextRole::BodyMedium, shown, [] { return AppTheme::txtSecondary(); });
    summary->setWordWrap(true);
    summary->setMaxLines(2);
    column->addWidget(summary);
}

QCoro::Task<std::optional<int>> chooseAction(QPointer<QWidget> button, QList<MenuChoice> choices)
{
    if (!button)
        co_return std::nullopt;
    // Items and options are locals of the coroutine, so they stay alive while the menu is open.
    QList<ElegantPopupItem<int>> items;
    for (const MenuChoice &choice : choices)
        items.append({ choice.action, choice.label, {}, {}, true, choice.destructive, false });
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    co_return co_await chooseElegantPopup<int>(button, items, options);
}

ElegantConfirmOptions removeQuestion(const QString &name, const QString &body)
{
    ElegantConfirmOptions ask;
    // No quotes are added here: a name passed as "Garden" with its quotes gives: Remove "Garden"?
    ask.title = QStringLiteral("Remove ") + name + u'?';
    ask.body = body;
    ask.confirmLabel = QStringLiteral("Remove");
    ask.cancelLabel = QStringLiteral("Keep it");
    ask.destructive = true;
    return ask;
}

ScreenSnapshotModule listModule(const QString &area, const QString &title, const QString &none,
    const QStringList &labels, const QString &rowsKey, const QJsonArray &rows)
{
    ScreenSnapshotModule module;
    module.title = title;
    // Without rows the envelope is left unset, and the summary is the caller's sentence instead of
    // the counted labels.
    if (rows.isEmpty()) {
        module.moduleId = area + QStringLiteral(".empty");
        module.itemCount = 0;
        module.summary = none;
        return module;
    }
    module.moduleId = area + QStringLiteral(".list");
    module.itemCount = rows.size();
    module.summary = countedLabels(labels);
    module.envelope = QJsonObject { { rowsKey, rows } };
    return module;
}

} // namespace officepieces
