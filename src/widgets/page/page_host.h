#pragma once

#include "theme/ui/page_frame.h"

#include <QString>
#include <functional>

class QWidget;
class ResourceBase;
struct PageContext;

// What a page that only hosts its frame (or a template) does alike: the
// frame fills the whole page, and back returns to the page beneath.
namespace pagehost {

// Returns to the page beneath. With a fallback, goes there when nothing is
// beneath (the page was opened straight from a link); without one, does
// nothing then. Nothing happens without a navigator.
void goBack(const PageContext &context, const QString &fallback = {});
// goBack as a frame's back action; it reads the context when back is taken.
std::function<void()> backPops(const PageContext &context, QString fallback = {});

// Lays child over the whole of page, without margins.
void fill(QWidget *page, QWidget *child);
// The page's frame, laid over the whole of page.
PageFrame *fillWithFrame(QWidget *page, PageFrameSpec spec, ResourceBase *resource);

} // namespace pagehost
