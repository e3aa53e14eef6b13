#pragma once

#include "pages/personalize/text_editor_page.h"

#include <optional>

// "About You": what the user tells the assistant about themselves, the
// profile's research context, in the full-page editor. Opened with the text
// at hand (nothing is read), or without it, when the profile is read first.
// Save sends it to the profile ("Research context saved"; a failure keeps
// the edit, and Save in the leave question then keeps the page).
class ResearchContextPage : public TextEditorPage
{
    Q_OBJECT

public:
    explicit ResearchContextPage(
        const PageContext &context, std::optional<QString> researchContext = std::nullopt, QWidget *parent = nullptr);

private:
    static Spec spec(const PageContext &context, std::optional<QString> researchContext);
};
