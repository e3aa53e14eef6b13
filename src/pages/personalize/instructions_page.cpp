#include "pages/personalize/instructions_page.h"

#include "services/personalize_client.h"
#include "utils/exception_text.h"

#include <QDebug>

namespace {
namespace instructions_page {

struct PromptTitle
{
    const char *key;
    const char *title;
};

constexpr PromptTitle kTitles[] = {
    { "relevancePrompt", "Relevance Prompt" },
    { "tweetCreationPrompt", "Tweet Creation" },
    { "linkedinPostCreationPrompt", "LinkedIn Post Creation" },
    { "posterCreationPrompt", "Poster Creation" },
    { "videoCreationPrompt", "Video Creation" },
    { "memeCreationPrompt", "Meme Creation" },
};

QCoro::Task<QString> loadPrompt(DioClient *http, QString key)
{
    const QJsonObject prompts = co_await personalize::fetchPrompts(*http);
    co_return personalize::textOf(prompts.value(key));
}

QCoro::Task<bool> savePrompt(const PageContext *context, QString key, QString text)
{
    try {
        co_await personalize::savePrompt(context->http, key, std::move(text));
    } catch (...) {
        qWarning().noquote() << "[InstructionsRoute] Save failed for" << key << ":"
                             << exceptionText(std::current_exception());
        context->toast(ToastVariant::Error, QStringLiteral("Failed to save"), QStringLiteral("Please try again."));
        co_return false;
    }
    context->toast(ToastVariant::Success, QStringLiteral("Saved"));
    co_return true;
}

} // namespace instructions_page
} // namespace

using namespace instructions_page;

InstructionsPage::InstructionsPage(const PageContext &context, QString title, QString initialText, QWidget *parent)
    : TextEditorPage(context, Spec { .title = std::move(title), .initialText = std::move(initialText) }, parent)
{
    setObjectName(QStringLiteral("instructionsPage"));
}

InstructionsPage::InstructionsPage(const PageContext &context, Spec spec)
    : TextEditorPage(context, std::move(spec))
{
    setObjectName(QStringLiteral("instructionsPage"));
}

InstructionsPage *InstructionsPage::forKey(const PageContext &context, const QString &key)
{
    Spec spec;
    spec.title = titleFor(key);
    spec.load = [http = &context.http, key] { return loadPrompt(http, key); };
    // The context outlives every page.
    spec.save = [pages = &context, key](QString text) { return savePrompt(pages, key, std::move(text)); };
    return new InstructionsPage(context, std::move(spec));
}

QString InstructionsPage::titleFor(const QString &key)
{
    for (const PromptTitle &row : kTitles)
        if (key == QLatin1String(row.key))
            return QString::fromLatin1(row.title);
    return key;
}
