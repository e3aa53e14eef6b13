#pragma once

#include <QString>
#include <optional>

class QWidget;

// Where a tapped link in the markdown view goes: an in-app path ("/tasks/1")
// is pushed on the navigator; in the desktop layout a link to a document
// opens in the side panel; anything else goes to the external opener, which
// lets only http, https and mailto out.
namespace MarkdownLinkRouter {
void open(const QString &url, QWidget *context);

// The side panel's title for a document link: its last path segment,
// decoded; "pdf" alone says "PDF document"; none without a path.
std::optional<QString> documentTitle(const QString &url);
} // namespace MarkdownLinkRouter
