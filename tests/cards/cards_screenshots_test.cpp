// Lays out every card in its states and writes PNGs for a person to look at:
// light and dark, compact and wide, under /tmp/shots/cards/.
#include "async_wait.h"
#include "installed_artifact_panel.h"
#include "theme/app_theme.h"
#include "widgets/chat/cards/artifact_message_card.h"
#include "widgets/chat/cards/bound_artifact_strip.h"
#include "widgets/chat/cards/broadcast_batch_approval_card.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/content_message_card.h"
#include "widgets/chat/cards/entity_preview_source.h"
#include "widgets/chat/cards/link_cards.h"
#include "widgets/chat/cards/strategy_draft_card_message.h"
#include "widgets/chat/cards/strategy_draft_ratification_card.h"
#include "widgets/chat/cards/strategy_draft_v2_sheet.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"

#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A column of captioned widgets on the app's background. Everything added becomes a child, so
// destroying the page deletes its cards; shoot() relies on this when it builds a new page for each
// theme and width.
class Page : public QWidget
{
public:
    Page()
    {
        // Passing the page as parent installs the layout on it, which is how add() later reaches
        // it through layout().
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(24, 24, 24, 24);
        l->setSpacing(12);
    }
    void add(const QString &caption, QWidget *widget)
    {
        auto *label = new CardLabel(
            caption, 11, 600, [] { return AppTheme::txtTertiary(); }, this);
        layout()->addWidget(label);
        // Callers hand over widgets made with new and no parent; from here on the page owns them.
        widget->setParent(this);
        layout()->addWidget(widget);
    }

protected:
    // Fills the margins and the gaps between cards too, reading the colour at paint time, so the
    // grabbed picture has the background of the theme that shoot() set.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::bg()); }
};

// Builds the message in memory, with no chat service behind it. The payload goes in exactly as
// given, so passing a string or an array instead of an object produces the unreadable-payload
// states.
Message interrupt(const QString &kind, const QJsonValue &payload)
{
    Message m;
    m.id = "m-1";
    m.conversationId = "c-1";
    m.messageType = "interrupt";
    m.interruptId = "i-1";
    m.metadata = QJsonObject { { "type", "interrupt" }, { "payloadKind", kind }, { "payload", payload } };
    return m;
}

// A nonzero flagged count also switches the review state: (13, 2, false) is partly released with
// no preview, while (1, 0, true) awaits review and shows its single post. The channel counts are
// fixed at 12 + 1, which adds up to the 13 of the many-posts case.
QJsonObject broadcast(qint64 total, qint64 flagged, bool preview)
{
    QJsonObject json { { "sagaId", "s-9" }, { "title", "Spring launch announcement" }, { "totalPosts", total },
        { "reviewState", flagged ? "PARTIALLY_RELEASED" : "AWAITING_REVIEW" }, { "flaggedCount", flagged },
        { "channelSummary",
            QJsonArray { QJsonObject { { "platform", "twitter" }, { "count", 12 }, { "mode", "post" } },
                QJsonObject { { "platform", "email" }, { "count", 1 }, { "mode", "send" } } } } };
    // Without a preview the key is left out altogether rather than set to null.
    if (preview)
        json.insert("singleItemPreview",
            QJsonObject { { "platform", "linkedin" },
                { "text", "We're live! Our spring collection is out today, with free shipping for the first week." },
                { "targetLabel", "Company page" },
                { "media",
                    QJsonArray { QJsonObject { { "type", "image" } }, QJsonObject { { "type", "video" } },
                        QJsonObject { { "type", "pdf" } } } } });
    return json;
}

// One subject, one decision with two actions and one routine. The identifiers mix both shapes a
// value can take, a list for twitter and keywords and a plain string for linkedin and website. The
// busy card dereferences the parsed result directly, so an edit here has to keep the payload
// readable by StrategyDraftPayloadV1.
QJsonObject v1()
{
    return QJsonObject { { "conversationId", "c-1" },
        { "narrative",
            "Your audience responds to quick, useful takes. Watching the leaders and replying early "
            "builds reach without a content calendar." },
        { "goalSummary", "Grow my newsletter to 5,000 readers" },
        { "subjects",
            QJsonArray { QJsonObject { { "proposalId", "p1" }, { "proposedName", "Acme" }, { "category", "COHORT" },
                { "identifiers",
                    QJsonObject { { "twitter", QJsonArray { "acme", "acme_labs" } }, { "linkedin", "acme-co" },
                        { "website", "acme.example" }, { "keywords", QJsonArray { "ai agents", "automation" } } } },
                { "reasoning", "They set the pace in your niche." } } } },
        { "decisions",
            QJsonArray { QJsonObject { { "proposalId", "d1" }, { "name", "Watch" }, { "templateKey", "watch" },
                { "cadence", QJsonObject { { "requested", "hourly" }, { "clampedMinutes", 60 } } },
                { "boundTo", QJsonArray { "keyword:growth" } }, { "reasoning", "These topics drive sign-ups." },
                { "actions",
                    QJsonArray { QJsonObject { { "prose",
                                     "Draft a reply when Acme posts about agents. Keep it short, "
                                     "useful and in your voice." } },
                        QJsonObject { { "prose", "Flag any thread that mentions your product" } } } } } } },
        { "routines",
            QJsonArray { QJsonObject { { "routineType", "Weekly digest" },
                { "description", "A Monday summary of what moved" }, { "cadence", "Mondays 9:00" } } } } };
}

// The entries differ on purpose in their cadence: r2 has an empty label, st-1 and st-2 have 30 and
// 600 minutes, and st-3 has no cadence key. The id st-2 is also the key under which the test
// stores a row's saving state, so the two must change together.
QJsonObject v2()
{
    return QJsonObject {
        { "proposedName", "Grow reach on X" }, { "proposedNarrative", "Post daily, reply fast." },
        { "routines",
            QJsonArray {
                QJsonObject { { "id", "r1" }, { "name", "Morning roll-up" }, { "cadenceLabel", "Daily at 8" } },
                QJsonObject { { "id", "r2" }, { "name", "Reply drafts" }, { "cadenceLabel", "" } } } },
        { "streams",
            QJsonArray { QJsonObject { { "id", "st-1" }, { "label", "Acme on X" }, { "provider", "twitter" },
                             { "cadenceMinutes", 30 } },
                QJsonObject {
                    { "id", "st-2" }, { "label", "Industry news" }, { "provider", "rss" }, { "cadenceMinutes", 600 } },
                QJsonObject { { "id", "st-3" }, { "label", "Launch calendar" }, { "provider", "google_calendar" } } } }
    };
}

// The summary stays unset unless the caller passes one, so a card can be laid out with and without
// it. The role is the same for each artifact made here.
BoundArtifact artifact(const QString &id, const QString &kind, const QString &name, const QString &url,
    std::optional<QString> summary = std::nullopt)
{
    BoundArtifact a;
    a.artifactId = id;
    a.kind = kind;
    a.fileName = name;
    a.downloadUrl = url;
    a.summary = summary;
    a.role = BoundArtifactRole::created;
    return a;
}

// Has nothing to wait for, so the preview is ready as soon as the task is started. The id is
// ignored.
QCoro::Task<std::optional<EntityPreview>> fetchGoal(QString)
{
    co_return EntityPreview { QStringLiteral("Reach 5,000 readers"), QStringLiteral("On pace - by 5 Mar") };
}

// Keeps the preview pending. One save() spins for about 5 x 30 = 150 ms, far less than three
// seconds, so the card is grabbed while it still loads; the final nullopt stands for no preview at
// all.
QCoro::Task<std::optional<EntityPreview>> fetchSlowly(QString)
{
    co_await QCoro::sleepFor(std::chrono::seconds(3));
    co_return std::nullopt;
}

// Fixes the width, lets the height follow from it, and grabs the page into a PNG. Existing
// pictures of the same name are overwritten.
void save(QWidget &page, int width, const QString &name)
{
    page.setFixedWidth(width);
    // The page has to be visible before the loop, so that its children are shown and laid out
    // while the events are processed.
    page.show();
    // Wrapped and elided labels settle their height only once laid out at the
    // final width, so let the layout converge.
    for (int i = 0; i < 4; ++i) {
        // The event loop has to run between two measurements: a resize posts layout requests, and
        // the labels report their new height only after those are handled.
        testsupport::spinFor(std::chrono::milliseconds(30));
        // The layout answers with a negative number when none of its items trades height for
        // width; the plain size hint is used then.
        const int height = page.layout()->totalHeightForWidth(width);
        page.setFixedHeight(height > 0 ? height : page.sizeHint().height());
    }
    // The last pass of the loop may have changed the height again, so that resize is given time to
    // take effect before the grab.
    testsupport::spinFor(std::chrono::milliseconds(30));
    QDir().mkpath("/tmp/shots/cards");
    const QString path = "/tmp/shots/cards/" + name + ".png";
    // An expectation rather than an assertion, so one picture that can't be written is reported
    // with its path and the others are still made.
    EXPECT_TRUE(page.grab().save(path)) << path.toStdString();
    page.hide();
}

using Builder = std::function<void(Page &)>;

// Writes four pictures per name, for instance broadcast-light-compact.png and
// broadcast-dark-wide.png. The builder runs once for each of them on an empty page, so it must
// create its widgets anew every time and can't hand the same widget out twice.
void shoot(const QString &name, const Builder &build)
{
    for (const bool dark : { false, true }) {
        // Theme and palette are both switched before the page is built, so a widget that picks a
        // colour in its constructor gets the right one too. The last round leaves the application
        // dark, and the next call starts by setting light again.
        AppTheme::setDark(dark);
        qApp->setPalette(AppTheme::palette());
        for (const int width : { 380, 900 }) {
            Page page;
            build(page);
            // The 840 only chooses the suffix here: 380 is named compact and 900 wide. It doesn't
            // influence how a card lays itself out.
            save(page, width, name + (dark ? "-dark" : "-light") + (width < 840 ? "-compact" : "-wide"));
        }
    }
}

} // namespace

// Checks only that every state can be built and its picture saved; how the cards look is left to
// the person viewing them.
TEST(CardsScreenshots, EveryCardInItsStates)
{
    // Declared first so that it outlives every page: the strip and the sheets are given its
    // address.
    InstalledArtifactPanel panel;
    ArtifactOpenRequest shown;
    shown.url = QStringLiteral("https://f.example/2.pdf");
    shown.backendArtifactId = QStringLiteral("doc-2");
    // Opens doc-2 before any picture is taken, which is what makes the first card of the artifacts
    // page the selected one. That card has a different URL, so the shared id is the link between
    // them.
    testsupport::await(panel.openFromUrl(shown));
    // Binds five documents of different kinds to c-1. The strip and the first sheet show that
    // conversation; the empty sheet asks for c-none, which gets no bindings.
    panel.hydrateBindings("c-1",
        { artifact("b1", "csv", "pipeline.csv", "https://f.example/1"),
            artifact("b2", "pdf", "quarterly_report--final.pdf", "https://f.example/2"),
            artifact("b3", "docx", "brief.docx", "https://f.example/3"),
            artifact("b4", "image", "hero.png", "https://f.example/4"),
            artifact("b5", "md", "notes.md", "https://f.example/5") });
    // The source is shared by the whole process, so it is reset before the two fetchers go in.
    // Goal links then load at once and Report links stay loading.
    EntityPreviewSource::instance().resetForTesting();
    EntityPreviewSource::instance().setFetcher(LinkKind::Goal, &fetchGoal);
    EntityPreviewSource::instance().setFetcher(LinkKind::Report, &fetchSlowly);

    shoot("broadcast", [](Page &page) {
        page.add("Many posts: review button",
            broadcast_card::renderBody(interrupt("broadcast-batch-approval-v1", broadcast(13, 2, false))));
        page.add("One post: preview and review & edit",
            broadcast_card::renderBody(interrupt("broadcast-batch-approval-v1", broadcast(1, 0, true))));
        page.add("Unreadable payload", broadcast_card::renderBody(interrupt("broadcast-batch-approval-v1", "x")));
    });
    // The default kinds are registered for the framed cards only; the registry is emptied again
    // before the strategy pages are shot.
    PayloadKindRegistry::instance().resetForTesting();
    registerDefaultPayloadKinds();
    shoot("broadcast-frame", [](Page &page) {
        // Each framed card gets a state object of its own, so nothing set on one shows up on the
        // other.
        page.add("In the card frame: one clean post",
            new HITLInterruptCard(interrupt("broadcast-batch-approval-v1", broadcast(1, 0, true)),
                ChatPayloadKind::broadcastBatchApprovalV1, nullptr, nullptr, std::make_shared<HitlCardState>()));
        page.add("In the card frame: a campaign to review",
            new HITLInterruptCard(interrupt("broadcast-batch-approval-v1", broadcast(13, 2, false)),
                ChatPayloadKind::broadcastBatchApprovalV1, nullptr, nullptr, std::make_shared<HitlCardState>()));
    });
    PayloadKindRegistry::instance().resetForTesting();
    shoot("strategy-v1", [](Page &page) {
        page.add("Ratification card", new StrategyDraftCardMessage(interrupt("strategy-draft-v1", v1()), nullptr));
        // Holds the indexes of the open actions. With 0 in the set, the first of the two actions
        // in v1() is open and the second stays closed.
        auto expanded = std::make_shared<QSet<int>>(QSet<int> { 0 });
        page.add("Busy, first action open",
            new StrategyDraftRatificationCardV3(*StrategyDraftPayloadV1::fromJson(v1()), true, {}, {}, expanded));
        // An array where an object is expected can't be read as a draft, which brings up the
        // fallback.
        page.add("Fallback", new StrategyDraftCardMessage(interrupt("strategy-draft-v1", QJsonArray {}), nullptr));
    });
    shoot("strategy-v2", [](Page &page) {
        auto state = std::make_shared<StrategyDraftV2Sheet::State>();
        state->noteOpen = true;
        // Puts the st-2 row in the middle of a save: 360 minutes have been chosen while the
        // payload still says 600.
        auto saving = std::make_shared<SourceCadenceRow::State>();
        saving->minutes = 360;
        saving->saving = true;
        state->rows.insert("st-2", saving);
        page.add("Sheet, note open, one row saving",
            new StrategyDraftV2Sheet(nullptr, *StrategyDraftPayloadV2::fromJson(v2()), false, {}, {}, state));
        // Works on a copy and empties the two lists without removing their keys, so the payload
        // still parses and the sheet has to draw its empty sections.
        QJsonObject empty = v2();
        empty["streams"] = QJsonArray {};
        empty["routines"] = QJsonArray {};
        page.add("No streams or routines, busy",
            new StrategyDraftV2Sheet(nullptr, *StrategyDraftPayloadV2::fromJson(empty), true, {}, {}));
    });
    shoot("content", [](Page &page) {
        auto open = std::make_shared<ContentMessageCard::Flags>();
        open->rulesOpen = true;
        open->whyOpen = true;
        open->extendedOpen = true;
        // Rule m1 has a condition and a reasoning, m2 has neither, so both kinds of rule row are
        // in the picture.
        page.add("News, all open",
            new ContentMessageCard("Markets rallied.",
                QJsonObject { { "platform", "news" }, { "sourceName", "The Daily Ledger" },
                    { "sourceUrl", "https://ledger.example/a" }, { "publishedAt", "2025-03-04T15:07:00Z" },
                    { "relevanceScore", 8 }, { "articleHeadline", "Chip makers rally as demand for AI servers surges" },
                    { "principalSummary", "Demand for **AI servers** lifted chip stocks." },
                    { "smartBrevitySummary", "Why it matters: supply is tight into Q3." },
                    { "personalSynthesis", "Your fund is overweight semis." },
                    { "matchedMandateIds", QJsonArray { "m1", "m2" } },
                    { "matchedMandateConditions",
                        QJsonArray { QJsonObject { { "id", "m1" }, { "condition", "Mentions chip makers" } } } },
                    { "mandateReasonings",
                        QJsonArray { QJsonObject { { "id", "m1" }, { "reasoning", "Names two holdings." } } } } },
                QDateTime::currentDateTime(), open));
        // There is no publication date in the metadata, so the card dates the post by the creation
        // time passed last. The score has a fraction, and no flags are passed, so the toggles
        // start closed.
        page.add("Post with reply context, closed toggles",
            new ContentMessageCard("",
                QJsonObject { { "platform", "tweet" }, { "sourceName", "@acme" }, { "relevanceScore", 6.5 },
                    { "tweetText", "Agents that draft replies are now in beta. Try them today." },
                    { "tweetAuthorHandle", "acme" },
                    { "replyContext", QJsonObject { { "authorHandle", "ana" }, { "text", "When do agents ship?" } } },
                    { "principalSummary", "Acme opened its agent beta." }, { "smartBrevitySummary", "Beta is open." },
                    { "personalSynthesis", "A chance to reply early." } },
                QDateTime::fromString("2025-03-04T00:05:00Z", Qt::ISODate)));
        // The thumbnail address is a loopback port where no server is expected, so the image fails
        // to load without a request leaving the machine. The score arrives as a string here.
        page.add("Video without thumbnail, low score",
            new ContentMessageCard("How we ship weekly",
                QJsonObject { { "platform", "youtube" }, { "sourceName", "Build Show" }, { "relevanceScore", "3" },
                    { "videoTitle", "How we ship weekly" }, { "videoThumbnailUrl", "https://127.0.0.1:1/none.jpg" } },
                QDateTime::currentDateTime()));
        page.add("Plain message card",
            new ContentMessageCard("A **markdown** body with a list:\n\n- one\n- two",
                QJsonObject { { "relevanceScore", 5 } }, QDateTime::currentDateTime()));
    });
    // Capturing the panel by reference is fine because shoot() runs the builder before it returns.
    shoot("artifacts", [&panel](Page &page) {
        page.add("Selected, temporary link",
            new ArtifactMessageCard(artifact("doc-2", "pdf", "quarterly_report--final.v2.pdf",
                "https://files.example/doc/pdf?sig=abc", QStringLiteral("Quarterly report"))));
        page.add("Plain",
            new ArtifactMessageCard(artifact("doc-3", "csv", "pipeline_export.csv", "https://f.example/p.csv")));
        // A name of 300 characters without a space gives no place to wrap, so it shows how the
        // card copes with overlong text. The download URL is empty as well.
        page.add("Long name", new ArtifactMessageCard(artifact("doc-4", "deck", QString(300, 'x') + ".pptx", "")));
        page.add("Bound documents strip", new BoundArtifactChipStrip(&panel, "c-1"));
        page.add("Sheet", new BoundArtifactsSheet(&panel, "c-1"));
        page.add("Empty sheet", new BoundArtifactsSheet(&panel, "c-none"));
    });
    shoot("links", [](Page &page) {
        page.add("Entity, loaded", LinkCardRouter::buildLinkCard("/goals/g1", "My goal"));
        // Built directly rather than through the router, with the kind whose fetcher takes three
        // seconds.
        page.add("Entity, loading", new EntityLinkCard(LinkKind::Report, "r1", "/reports/r1", "Report"));
        // The path ends in a segment named pdf and has no file extension, and the label is empty,
        // so the card has to work out both type and title from the URL.
        page.add("Signed pdf", LinkCardRouter::buildLinkCard("https://s.example/a/pdf?exp=1&uid=2", ""));
        page.add("Spreadsheet", LinkCardRouter::buildLinkCard("https://s.example/q3.xlsx", "Q3 numbers"));
        page.add("Video", LinkCardRouter::buildLinkCard("https://s.example/demo.mp4", ""));
        page.add("Image", LinkCardRouter::buildLinkCard("https://127.0.0.1:1/pic.png", "Hero shot"));
        page.add("Plain link", LinkCardRouter::buildLinkCard("https://example.com/page", "Read the announcement"));
    });
}
