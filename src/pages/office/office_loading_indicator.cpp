/*
 * Centres one LoadingIndicator, coloured with kColor, in a zero-width-margin layout that keeps 48
 * pixels free above and below it.
 */
#include "pages/office/office_loading_indicator.h"

#include "theme/ui/skeletons.h"

#include <QVBoxLayout>

OfficeLoadingIndicator::OfficeLoadingIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("officeLoadingIndicator"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 48, 0, 48);
    layout->addWidget(new LoadingIndicator(QColor::fromRgba(kColor)), 0, Qt::AlignCenter);
}
