#pragma once

class FormatEditorRegistry;

// Puts the read-only views (workbook, Word and slide cards, PDF, picture,
// sound, video) into the panel's table of format views.
void installDocumentViewers(FormatEditorRegistry &registry);
