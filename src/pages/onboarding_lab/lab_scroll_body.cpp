/*
 * Fills the page with a frameless scroll area and returns the resizable widget inside it; the page
 * must not have a layout yet, and Qt parenting makes it own everything.
 */
#include "pages/onboarding_lab/lab_scroll_body.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace onboardinglab {

QWidget *scrollingBody(QWidget *page)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    return body;
}

} // namespace onboardinglab
