#include "pages/office/office_pieces.h"

#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"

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

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace officepieces
