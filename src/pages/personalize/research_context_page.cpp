/*
 * Supplies the shared text editor with the profile's research context: a reader that pulls one
 * value out of the profile, a writer that reports its result by toast, and the settings that join
 * them. A non-empty text given by the opener is edited as it stands; otherwise the reader runs.
 * The writer's true or false travels back through the base page's submit and decides whether the
 * page may close.
 */
#include "pages/personalize/research_context_page.h"

#include "services/personalize_client.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "utils/exception_text.h"

#include <QDebug>

namespace {
namespace research_context_page {

// An exception from the fetch isn't caught here, so it reaches whoever awaits the load instead of
// passing for an empty text.
QCoro::Task<QString> loadResearchContext(DioClient *http)
{
    const QJsonObject profile = co_await personalize::fetchProfile(http);
    co_return personalize::textOf(profile.value(QStringLiteral("researchContext")));
}

// The text is taken by value so the coroutine keeps its own copy while suspended; the context is
// held as a bare pointer and must outlive the call.
QCoro::Task<bool> saveResearchContext(const PageContext *context, QString text)
{
    try {
        co_await personalize::saveResearchContext(&context->http, std::move(text));
    } catch (...) {
        qWarning().noquote() << "[ResearchContextPage] Error saving content:"
                             << exceptionText(std::current_exception());
        context->toast(ToastVariant::Error, QStringLiteral("Failed to save"), QStringLiteral("Please try again."));
        // False rather than a rethrow: the user has been told by now, and the editor needs just
        // the outcome.
        co_return false;
    }
    context->toast(ToastVariant::Success, QStringLiteral("Research context saved"));
    co_return true;
}

} // namespace research_context_page
} // namespace

using namespace research_context_page;

ResearchContextPage::ResearchContextPage(
    const PageContext &context, std::optional<QString> researchContext, QWidget *parent)
    : TextEditorPage(context, spec(context, std::move(researchContext)), parent)
{
    // Runs after the base constructor and so replaces the name that one set.
    setObjectName(QStringLiteral("researchContextPage"));
}

TextEditorPage::Spec ResearchContextPage::spec(const PageContext &context, std::optional<QString> researchContext)
{
    Spec made;
    made.title = QStringLiteral("About You");
    // An empty text is read again: the page may have been opened before
    // anything was known.
    if (researchContext && !researchContext->isEmpty())
        made.initialText = std::move(researchContext);
    else
        made.load = [http = &context.http] { return loadResearchContext(http); };
    // The context outlives every page.
    made.save = [pages = &context](QString text) { return saveResearchContext(pages, std::move(text)); };
    made.leaveAfterSaving = true;
    made.introCard = new PageIntroCard(QStringLiteral("profile.research-context"), QStringLiteral("About you"),
        QStringLiteral("What I know about you — your background, what you do, what matters to you. The richer "
                       "this is, the better I can act on your behalf."),
        std::nullopt,
        QStringLiteral("I'm running for state assembly in Coimbatore South — my opponent is the incumbent of 12 "
                       "years."));
    return made;
}
