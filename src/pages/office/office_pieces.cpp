#include "pages/office/office_pieces.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "widgets/page/list_page.h"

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
    if (onTap)
        card->setOnTap(std::move(onTap));
    auto *holder = new QWidget;
    auto *spaced = new QVBoxLayout(holder);
    spaced->setContentsMargins(0, 0, 0, gap);
    spaced->addWidget(card);
    return holder;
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
    head.line->addWidget(title, 1);
    head.line->addWidget(status, 0, Qt::AlignTop);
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
    const QString needle = query.search.trimmed().toLower();
    return needle.isEmpty() || name.toLower().contains(needle);
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace officepieces
