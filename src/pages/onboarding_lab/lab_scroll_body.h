#pragma once

class QWidget;

namespace onboardinglab {

// The lab pages' body: a frameless, see-through scroll area that fills
// `page` (which gets a zero-margin layout of its own), and the widget it
// scrolls, for the page to lay out.
QWidget *scrollingBody(QWidget *page);

} // namespace onboardinglab
