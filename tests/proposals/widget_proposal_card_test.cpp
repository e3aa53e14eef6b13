// The widget card: what it shows for headline, name and subject, and the size
// it sends only once picked.
#include "utils/json_reader.h"
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/widget_proposal_card.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Checks the texts a widget card picks from its proposal, and what it sends after edits. The
// helper lays the given spec keys over a default spec that has no size, so a test can tell a size
// that was never chosen from one that was. Keys outside the spec, such as the headline and
// disposition, go in the entry.
WidgetProposal widget(const QJsonObject &entry, const QJsonObject &spec = {})
{
    QJsonObject json = entry;
    QJsonObject s { { "shapeId", "marketing.signal" }, { "subjectId", "s-1" }, { "synthesisFocus", "Pricing" } };
    for (auto it = spec.begin(); it != spec.end(); ++it)
        s.insert(it.key(), it.value());
    json.insert("spec", s);
    return *WidgetProposal::fromJson(json);
}
} // namespace

TEST(WidgetProposalCard, HeroStripAndBadge)
{
    struct Case
    {
        const char *name;
        QJsonObject entry;
        QJsonObject spec;
        std::optional<QString> hero;
        QString strip, heading;
    };
    // The hero text is the trimmed headline, or else the name of the widget being updated, or else
    // nothing. The strip does not use that widget name: without a headline it says the subject is
    // unknown when an id is present, and that it will be created when the id is empty.
    const QList<Case> cases {
        { "headline", { { "headline", " Acme " } }, {}, QString("Acme"), "Acme", "Here's the widget I drafted" },
        { "update by name", { { "disposition", "UPDATE" }, { "existingWidgetName", " Old tile " } }, {},
            QString("Old tile"), "(unknown Subject)", "Here's the refresh I drafted" },
        { "nothing", { { "disposition", "update" } }, { { "subjectId", "" } }, std::nullopt,
            "(new — will create on confirm)", "Here's the refresh I drafted" },
    };
    for (const Case &c : cases) {
        WidgetProposalCard card(widget(c.entry, c.spec));
        EXPECT_EQ(card.shell()->heroText(), c.hero) << c.name;
        EXPECT_EQ(card.subjectStripText(), c.strip) << c.name;
        EXPECT_EQ(card.shell()->headingText(), c.heading) << c.name;
        card.setEditing(true);
        // Edit mode removes the hero text in every row, even where a headline was given.
        EXPECT_FALSE(card.shell()->heroText()) << c.name;
    }
    EXPECT_EQ(WidgetProposalCard::shapeLabel("marketing.signal"), "Marketing signal");
    // A shape id without a label of its own is shown unchanged.
    EXPECT_EQ(WidgetProposalCard::shapeLabel("x.custom"), "x.custom");
}

TEST(WidgetProposalCard, SizeIsSentOnlyOncePicked)
{
    WidgetProposalCard card(widget({}));
    // The key is absent until a size is picked, so confirming an untouched card does not send a
    // size the user never chose.
    EXPECT_FALSE(card.editedEntries().front().contains("size"));
    card.setEditing(true);
    card.chooseSize(WidgetSize::medium);
    EXPECT_EQ(card.editedEntries().front()["size"], "medium");
    // A later pick replaces the earlier one, so large is sent and not medium.
    card.chooseSize(WidgetSize::large);
    card.focusField()->setText("  ");
    const OrderedJson sent = card.editedEntries().front();
    EXPECT_EQ(sent["size"], "large");
    // Unlike the size, a blanked focus stays in the entry as an empty string, so clearing the
    // field overrides the "Pricing" it started with.
    EXPECT_EQ(sent["synthesisFocus"], "");
    EXPECT_EQ(sent["shapeId"], "marketing.signal");
    // Bad input fails in two ways that a caller must tell apart: a size of the wrong type throws,
    // while a spec that is not an object gives an empty result.
    EXPECT_THROW(WidgetProposal::fromJson(QJsonObject { { "spec", QJsonObject { { "size", 3 } } } }), JsonShapeError);
    EXPECT_FALSE(WidgetProposal::fromJson(QJsonObject { { "spec", "x" } }));
}
