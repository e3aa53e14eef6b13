/*
 * Cuts a markdown text at its "## " lines and draws what comes before them as a markdown block and
 * each part after as an accordion. The constructor does it all once, parse first and widgets
 * second, so a changed text needs a new view. Line ends are made uniform before any pattern runs,
 * and hasChapters and parse follow the same heading rule, so a caller can ask first and then
 * build.
 */
#include "pages/playbooks/playbook_chapters_view.h"

#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/markdown/unified_markdown_widget.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
namespace playbook_chapters {

QString normalisedLineEnds(QString text)
{
    // The pair goes first: with the lone "\r" replaced first, "a\r\nb" would become "a\n\nb" and
    // gain a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Searches a whole text without splitting it, since in multiline mode the caret matches after each
// "\n". "### Detail" is no match, as a space must follow the second "#".
const QRegularExpression &anyHeading()
{
    static const QRegularExpression pattern(
        QStringLiteral("^## .*$"), QRegularExpression::MultilineOption | QRegularExpression::DontCaptureOption);
    return pattern;
}

const QRegularExpression &headingLine()
{
    static const QRegularExpression pattern(QStringLiteral("^## (.*)$"));
    return pattern;
}

const QRegularExpression &titleLine()
{
    static const QRegularExpression pattern(QStringLiteral("^# (.*)$"));
    return pattern;
}

UnifiedMarkdownWidget *markdownView(const QString &text, const char *name)
{
    auto *view = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Standard);
    view->setObjectName(QString::fromLatin1(name));
    view->setText(text);
    return view;
}

} // namespace playbook_chapters
} // namespace

using namespace playbook_chapters;

bool PlaybookChaptersView::hasChapters(const QString &markdown)
{
    return anyHeading().match(normalisedLineEnds(markdown)).hasMatch();
}

// Looks no further than the first non-blank line: "\n# Tips\nBody" becomes "\nBody", while
// "Intro\n# Tips" stays as it is.
QString PlaybookChaptersView::stripLeadingTitle(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        if (titleLine().match(lines.at(i)).hasMatch())
            lines.removeAt(i);
        break;
    }
    return lines.join(u'\n');
}

// "# Sales\nIntro\n## Calls\nBe brief" gives the preamble "Intro" and one chapter, "Calls" with
// "Be brief".
PlaybookChaptersView::Parsed PlaybookChaptersView::parse(const QString &markdown)
{
    const QStringList lines = normalisedLineEnds(markdown).split(u'\n');
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size() && first < 0; ++i)
        if (headingLine().match(lines.at(i)).hasMatch())
            first = i;
    Parsed parsed;
    parsed.preamble = stripLeadingTitle(lines.mid(0, first < 0 ? lines.size() : first).join(u'\n')).trimmed();
    if (first < 0)
        return parsed;
    QStringList body;
    std::optional<QString> title;
    // Stores the chapter gathered so far. No title is set at the first heading, so that call adds
    // nothing; the call after the loop is what keeps the last chapter.
    const auto close = [&] {
        if (title)
            parsed.chapters.append({ *title, body.join(u'\n').trimmed() });
        body.clear();
    };
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QRegularExpressionMatch heading = headingLine().match(lines.at(i));
        if (heading.hasMatch()) {
            close();
            title = heading.captured(1).trimmed();
        } else
            body.append(lines.at(i));
    }
    close();
    return parsed;
}

PlaybookChaptersView::PlaybookChaptersView(const QString &markdown, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("playbookChapters"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const Parsed parsed = parse(markdown);
    if (parsed.chapters.isEmpty()) {
        // A lone title line leaves no preamble: the text is shown as it came.
        column->addWidget(
            markdownView(parsed.preamble.isEmpty() ? markdown.trimmed() : parsed.preamble, "playbookPreamble"));
        return;
    }
    if (!parsed.preamble.isEmpty())
        column->addWidget(markdownView(parsed.preamble, "playbookPreamble"));
    bool first = true;
    for (const Chapter &chapter : parsed.chapters) {
        ElegantAccordionOptions options;
        auto *title = kit::text(TextRole::HeadlineSmall, chapter.title);
        title->setObjectName(QStringLiteral("playbookChapterTitle"));
        title->setWordWrap(true);
        options.header = title;
        options.body = markdownView(chapter.body, "playbookChapterBody");
        options.initiallyExpanded = first;
        first = false;
        auto *accordion = new ElegantAccordion(options);
        accordion->setObjectName(QStringLiteral("playbookChapter"));
        // In document order; the widgets belong to this view through its layout.
        m_chapters.append(accordion);
        column->addWidget(accordion);
    }
}
