/*
 * Keeps one process-wide pointer, null until install() sets it; install(nullptr) clears it again.
 */
#include "services/documents/document_link_opener.h"

namespace {
DocumentLinkOpener *g_opener = nullptr;
} // namespace

DocumentLinkOpener *DocumentLinkOpener::current()
{
    return g_opener;
}

void DocumentLinkOpener::install(DocumentLinkOpener *opener)
{
    g_opener = opener;
}
