/*
 * Builds the labels and rows that substep cards put into their columns. The functions keep no
 * state; the labels are made without a parent, so one that is returned belongs to nobody until the
 * caller adds it to a layout.
 */
#include "widgets/onboarding/substeps/substep_card_parts.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"

#include <QBoxLayout>

namespace substepparts {

void addHeading(QBoxLayout *column, const QString &question, const std::optional<QString> &rationale)
{
    if (!question.isEmpty()) {
        auto *heading = new ElegantLabel(question);
        heading->setObjectName(QStringLiteral("substepQuestion"));
        heading->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
        heading->setColorFunction([] { return AppTheme::txtPrimary(); });
        column->addWidget(heading);
    }
    if (rationale && !rationale->isEmpty())
        column->addWidget(mutedLine(*rationale, QStringLiteral("substepRationale")));
}

ElegantLabel *mutedLine(const QString &text, const QString &name)
{
    auto *line = new ElegantLabel(text);
    line->setObjectName(name);
    line->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    line->setColorFunction([] { return AppTheme::txtSecondary(); });
    return line;
}

ElegantLabel *errorLine(const QString &name)
{
    // Starts empty and hidden, so the caller has to set a text and show it.
    auto *line = new ElegantLabel(QString());
    line->setObjectName(name);
    line->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    line->setColorFunction([] { return AppTheme::error(); });
    line->hide();
    return line;
}

void addTrailing(QBoxLayout *column, QWidget *button)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    // The stretch takes up the free width and pushes the button to the right edge.
    row->addStretch(1);
    row->addWidget(button);
    column->addLayout(row);
}

} // namespace substepparts
