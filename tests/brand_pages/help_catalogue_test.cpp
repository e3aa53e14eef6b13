// The help the client carries, checked entry by entry against the texts
// the user is meant to read: every topic's label and icon in order, every
// prompt and how-to with its topics (the first decides its group), and the
// one action.
#include "help_catalogue_expected.h"
#include "models/help_catalogue.h"
#include "theme/ui/tinted_svg.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

// Turns topics into their wire names so that they compare with the plain words of the expected
// tables and a failure prints readable names. Order and duplicates are kept.
QStringList wireWords(const QList<HelpTopic> &topics)
{
    QStringList out;
    for (const HelpTopic topic : topics)
        out.append(help_topic::toWire(topic));
    return out;
}

// Serves both kinds of list in the tables, with the element type deduced from the argument: topics
// arrive as const char *, wording as const char16_t *.
template<typename T> QStringList texts(std::initializer_list<T> list)
{
    QStringList out;
    for (const T text : list) {
        // The choice has to be made at compile time, because each conversion accepts only its own
        // pointer type and the unused branch would not compile.
        if constexpr (std::is_same_v<T, const char *>)
            out.append(QString::fromLatin1(text));
        else
            out.append(QString::fromUtf16(text));
    }
    return out;
}

TEST(HelpCatalogueTest, TopicsInTheirOrderWithLabelsAndIcons)
{
    const struct
    {
        const char *wire;
        const char *label;
        const char *icon;
    } expected[] = {
        { "goalsStrategy", "Goals & strategy", "target" },
        { "watching", "Watching & alerts", "eye_open" },
        { "dashboard", "Dashboard", "home" },
        { "checkIns", "Check-ins", "automated" },
        { "messaging", "Messaging", "messaging" },
        { "office", "Tasks & calendar", "office" },
        { "publishing", "Publishing", "post" },
        { "teamSupporters", "Team & supporters", "team" },
        { "analytics", "Analytics", "analytics" },
        { "ads", "Ads", "campaign" },
        { "personalizing", "Personalizing Tavo", "personalized" },
        { "research", "Research", "article" },
        { "documents", "Documents", "documents" },
        { "creating", "Things Tavo makes for you", "magic" },
        { "accounts", "Accounts", "account" },
    };
    const QList<HelpTopic> &topics = helpcatalogue::topics();
    // Stops the test when the counts differ, since the loop runs over the catalogue's size and
    // would otherwise index past the expected rows.
    ASSERT_EQ(topics.size(), std::size(expected));
    for (qsizetype i = 0; i < topics.size(); ++i) {
        SCOPED_TRACE(expected[i].wire);
        EXPECT_EQ(help_topic::toWire(topics.at(i)), expected[i].wire);
        EXPECT_EQ(helpcatalogue::label(topics.at(i)), expected[i].label);
        // The table holds bare names: "target" becomes "assets/icons/target.svg".
        const QString icon = QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(expected[i].icon));
        EXPECT_EQ(helpcatalogue::icon(topics.at(i)), icon);
        // A matching path does not prove that the file is there, so the icon is also drawn.
        EXPECT_FALSE(tintedSvg(icon, { 16, 16 }, Qt::black, 1).isNull()) << "the icon is carried and draws";
    }
    EXPECT_EQ(helpcatalogue::filterIcon(), "assets/icons/filter.svg");
    EXPECT_FALSE(tintedSvg(helpcatalogue::filterIcon(), { 16, 16 }, Qt::black, 1).isNull());
}

TEST(HelpCatalogueTest, EveryPromptAsWritten)
{
    const QList<HelpPrompt> &prompts = helpcatalogue::prompts();
    // As with the topics, equal sizes are what makes indexing the expected table by the
    // catalogue's position valid.
    ASSERT_EQ(prompts.size(), std::size(helpexpected::kPrompts));
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const helpexpected::Prompt &want = helpexpected::kPrompts[i];
        SCOPED_TRACE(QString::fromUtf16(want.question).toStdString());
        EXPECT_EQ(prompts.at(i).question, QString::fromUtf16(want.question));
        EXPECT_EQ(wireWords(prompts.at(i).topics), texts(want.topics));
        EXPECT_EQ(prompts.at(i).prompts, texts(want.examples));
        // The list comparison above covers the order of the topics; this one covers primaryTopic()
        // itself, which must return the first of them.
        EXPECT_EQ(help_topic::toWire(prompts.at(i).primaryTopic()), QString::fromLatin1(*want.topics.begin()));
    }
}

TEST(HelpCatalogueTest, EveryHowToAsWrittenAndOnlyOneAction)
{
    const QList<HelpHowTo> &howTos = helpcatalogue::howTos();
    ASSERT_EQ(howTos.size(), std::size(helpexpected::kHowTos));
    for (qsizetype i = 0; i < howTos.size(); ++i) {
        const helpexpected::HowTo &want = helpexpected::kHowTos[i];
        const HelpHowTo &howTo = howTos.at(i);
        SCOPED_TRACE(QString::fromUtf16(want.title).toStdString());
        EXPECT_EQ(howTo.title, QString::fromUtf16(want.title));
        EXPECT_EQ(howTo.summary, QString::fromUtf16(want.summary));
        EXPECT_EQ(wireWords(howTo.topics), texts(want.topics));
        // Reduces the steps to their texts, so that a single comparison covers their number, order
        // and wording.
        QStringList steps;
        for (const HelpStep &step : howTo.steps)
            steps.append(step.text);
        EXPECT_EQ(steps, texts(want.steps));
        // Catches an action that is missing as well as one that is not expected. It must stop the
        // test, because the lines below dereference the optional whenever an action is wanted.
        ASSERT_EQ(howTo.action.has_value(), want.action != nullptr);
        if (want.action) {
            EXPECT_EQ(howTo.action->label, QString::fromUtf16(want.action));
            EXPECT_EQ(howTo.action->kind, HelpActionKind::SupporterPdf);
        }
    }
    // Index 4 is "Setting up your Brand Kit", whose topics are creating and then personalizing.
    // The enum value is checked directly here, without going through the wire names.
    EXPECT_EQ(howTos.at(4).primaryTopic(), HelpTopic::Creating) << "the brand kit's how-to groups under making";
}

} // namespace
