#pragma once

#include <QString>

// Where a tapped link in the markdown view goes: an in-app path ("/tasks/1")
// is pushed on the navigator; anything else goes to the external opener,
// which lets only http, https and mailto out.
namespace MarkdownLinkRouter {
void open(const QString &url);
}
