#pragma once

#include "pages/personalize/text_editor_page.h"

// One instruction prompt in the full-page editor. Opened with its text by a
// page that saves what it hands back, or for a stored prompt by its key
// ("/profile/instructions/<key>"), where the page reads the prompt and saves
// it itself ("Saved", or "Failed to save" with the edit kept).
class InstructionsPage : public TextEditorPage
{
    Q_OBJECT

public:
    // Hands the text back: Save closes the page with it.
    InstructionsPage(const PageContext &context, QString title, QString initialText, QWidget *parent = nullptr);
    // Reads and saves the prompt stored under key.
    static InstructionsPage *forKey(const PageContext &context, const QString &key);

    // The route's title of a prompt key; any other key is its own title.
    static QString titleFor(const QString &key);

private:
    InstructionsPage(const PageContext &context, Spec spec);
};
