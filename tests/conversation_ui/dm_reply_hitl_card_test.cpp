// The reply-approval card of a direct-message thread: the pending card with
// its header, quote and pills; the busy state while an answer is sent; the
// one-line row of a decided draft that opens onto the drafted text.
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "widgets/transcript/dm_reply_hitl_card.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sets only the id, status and payload. The snapshot is not marked optimistic unless a test does
// so itself.
PendingActionSnapshot draft(const QString &status, const QJsonObject &payload)
{
    PendingActionSnapshot snapshot;
    snapshot.id = QStringLiteral("pa-1");
    snapshot.status = status;
    snapshot.payload = payload;
    return snapshot;
}

// The spaces around the draft text are deliberate: the quote tests expect it back trimmed.
const QJsonObject kToAda { { "draftText", "  See you at ten.  " }, { "contactDisplay", "Ada" },
    { "channel", "whatsapp" } };

// What the card shows now: a rebuilt body leaves the old one hidden until
// the event loop deletes it.
template<typename T> QList<T *> shown(const QWidget &card)
{
    // isVisibleTo asks whether a child would be visible if the card were, so it goes by the hidden
    // flags between the two and not by the state of the window.
    QList<T *> out;
    for (T *child : card.findChildren<T *>())
        if (child->isVisibleTo(&card))
            out.append(child);
    return out;
}

// Returns null when no visible child has the name. That lets the tests prove absence too, even
// while a hidden old body still holds a widget of the same name.
template<typename T> T *shownNamed(const QWidget &card, const QString &name)
{
    for (T *child : shown<T>(card))
        if (child->objectName() == name)
            return child;
    return nullptr;
}

QStringList shownTexts(const QWidget &card)
{
    QStringList texts;
    for (ElegantLabel *label : shown<ElegantLabel>(card))
        texts.append(label->text());
    return texts;
}

// Counts the card's callbacks. The card's lambdas hold it by reference, so it has to be declared
// before the card and outlive it.
struct Taps
{
    int approved = 0;
    int declined = 0;
};

std::unique_ptr<DmReplyHitlCard> makeCard(const PendingActionSnapshot &snapshot, Taps &taps, bool dimmed = false)
{
    auto card = std::make_unique<DmReplyHitlCard>(
        snapshot, [&taps] { ++taps.approved; }, [&taps] { ++taps.declined; }, dimmed);
    // Gives the card the height it asks for at 480 px, the same width the later height checks use.
    card->resize(480, card->heightForWidth(480));
    card->show();
    // Delivers the pending show and layout events, so that positions, sizes and clicks work on a
    // laid-out card.
    QApplication::processEvents();
    return card;
}

} // namespace

TEST(DmReplyCard, StatusGlyphsAndLabels)
{
    struct Case
    {
        const char *status;
        QJsonObject payload;
        QString glyph;
        QString label;
    };
    // The contact is the display name, then the phone, then a fallback, and a blank name counts as
    // missing. The channel is read from "channel" or "platform". Statuses match by exact case, so
    // "pending" is treated like the unknown "ON_HOLD" and printed as it is.
    const Case cases[] = {
        { "APPROVED", kToAda, "✅", "Approved — sent to Ada on WhatsApp" },
        { "APPROVED", { { "contactPhone", "+4411" }, { "platform", "Instagram" } }, "✅",
            "Approved — sent to +4411 on Instagram DM" },
        // Neither a name nor a phone, nor a known channel: the fallbacks.
        { "APPROVED", { { "contactDisplay", "  " }, { "channel", "sms" } }, "✅",
            "Approved — sent to this contact on this channel" },
        { "REJECTED", kToAda, "—", "Declined" },
        { "EXPIRED", kToAda, "⏰", "Expired — window closed" },
        { "SUPERSEDED", kToAda, "↻", "Updated by a fresher draft" },
        { "ON_HOLD", kToAda, "ℹ\uFE0F", "ON_HOLD" },
        { "pending", kToAda, "ℹ\uFE0F", "pending" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const DmReplyHitlCard::StatusVisual visual = DmReplyHitlCard::statusVisual(draft(c.status, c.payload));
        EXPECT_EQ(visual.glyph, c.glyph);
        EXPECT_EQ(visual.label, c.label);
    }
}

TEST(DmReplyCard, APendingDraftShowsWhomItGoesToItsTextAndTwoPills)
{
    struct Case
    {
        const char *name;
        QJsonObject payload;
        QString chip;
        std::optional<QString> quote;
    };
    // The chip joins contact and channel, each with its own fallback. A draft text of nothing but
    // whitespace counts as no text, so no quote is shown.
    const Case cases[] = {
        { "with text", kToAda, "Ada · WhatsApp", QStringLiteral("See you at ten.") },
        { "blank text", { { "draftText", " \n " }, { "platform", "messenger" } }, "this contact · Messenger",
            std::nullopt },
        { "no text", {}, "this contact · this channel", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Taps taps;
        auto card = makeCard(draft("PENDING", c.payload), taps);
        EXPECT_TRUE(card->isPending());
        EXPECT_TRUE(shownTexts(*card).contains("Proposed reply"));
        ElegantToneChip *chip = nullptr;
        for (ElegantToneChip *found : shown<ElegantToneChip>(*card))
            chip = found;
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->label(), c.chip);
        auto *quote = shownNamed<ElegantLabel>(*card, "dmReplyQuoteText");
        EXPECT_EQ(quote != nullptr, c.quote.has_value());
        if (quote && c.quote)
            EXPECT_EQ(quote->text(), *c.quote);
        EXPECT_EQ(shownNamed<QWidget>(*card, "dmReplySending"), nullptr);

        QWidget *approve = shownNamed<QWidget>(*card, "dmReplyApprove");
        QWidget *decline = shownNamed<QWidget>(*card, "dmReplyDecline");
        // Both pills must exist before they are dereferenced below; a failed assert leaves the
        // whole test, not just this case.
        ASSERT_TRUE(approve && decline);
        EXPECT_EQ(approve->height(), 40);
        EXPECT_TRUE(approve->isEnabled() && decline->isEnabled());
        EXPECT_EQ(approve->width(), decline->width()) << "two pills of equal width";
        // Positions are mapped to the card because x() alone is relative to each pill's own
        // parent.
        EXPECT_LT(approve->mapTo(card.get(), QPoint()).x(), decline->mapTo(card.get(), QPoint()).x());
        QTest::mouseClick(approve, Qt::LeftButton);
        EXPECT_EQ(taps.approved, 1);
        EXPECT_EQ(taps.declined, 0);
        // The first tap only calls back and leaves the card pending, so the decline pill still
        // answers. The card changes when it is given a new snapshot.
        QTest::mouseClick(decline, Qt::LeftButton);
        EXPECT_EQ(taps.declined, 1);
    }
}

// Approving swaps in a local copy at once: while it is on its way the pills
// are off and "Sending…" shows; a decided copy turns the card into its row,
// and a failed request brings the pending card back.
TEST(DmReplyCard, TheOptimisticCopyBusiesThePillsAndResolvesAtOnce)
{
    Taps taps;
    PendingActionSnapshot sending = draft("PENDING", kToAda);
    // The status is still PENDING; this flag alone makes the card busy.
    sending.isOptimistic = true;
    auto card = makeCard(sending, taps);
    QWidget *approve = shownNamed<QWidget>(*card, "dmReplyApprove");
    QWidget *decline = shownNamed<QWidget>(*card, "dmReplyDecline");
    ASSERT_TRUE(approve && decline);
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_FALSE(decline->isEnabled());
    auto *footer = shownNamed<ElegantLabel>(*card, "dmReplySending");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("Sending…"));
    EXPECT_GT(footer->mapTo(card.get(), QPoint()).y(), approve->mapTo(card.get(), QPoint()).y());
    QTest::mouseClick(approve, Qt::LeftButton);
    QTest::mouseClick(decline, Qt::LeftButton);
    // A sum of 0 covers both pills at once, since the counters only go up.
    EXPECT_EQ(taps.approved + taps.declined, 0) << "taps do nothing while busy";

    // Copied from a fresh draft rather than from the sending one, so it differs from a plain
    // pending draft in its status only.
    PendingActionSnapshot approved = draft("PENDING", kToAda).copyWith(QStringLiteral("APPROVED"));
    card->setSnapshot(approved, false);
    EXPECT_FALSE(card->isPending());
    EXPECT_EQ(shownNamed<QWidget>(*card, "dmReplyApprove"), nullptr);
    auto *status = shownNamed<ElegantLabel>(*card, "dmReplyStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Approved — sent to Ada on WhatsApp"));

    card->setSnapshot(draft("PENDING", kToAda), false);
    // Looked up again because a new snapshot can rebuild the body, which leaves the earlier
    // pointer on a widget that is hidden and due for deletion.
    approve = shownNamed<QWidget>(*card, "dmReplyApprove");
    ASSERT_NE(approve, nullptr);
    EXPECT_TRUE(approve->isEnabled());
    EXPECT_EQ(shownNamed<QWidget>(*card, "dmReplySending"), nullptr);
}

// A decided draft is one line that opens onto the drafted text; without a
// text there is nothing to open, and it is never dimmed.
TEST(DmReplyCard, ADecidedDraftIsARowThatOpensOntoItsText)
{
    struct Case
    {
        const char *name;
        QJsonObject payload;
        bool opens;
    };
    const Case cases[] = {
        { "with text", kToAda, true },
        { "blank text", { { "draftText", "   " } }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Taps taps;
        // Asks for dimming on purpose, to show that a decided card ignores it.
        auto card = makeCard(draft("REJECTED", c.payload), taps, true);
        EXPECT_DOUBLE_EQ(card->dimFactor(), 1.0) << "a decided row is never dimmed";
        auto *status = shownNamed<ElegantLabel>(*card, "dmReplyStatus");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QStringLiteral("Declined"));
        EXPECT_TRUE(shownTexts(*card).contains(QStringLiteral("—")));
        EXPECT_EQ(shownNamed<QWidget>(*card, "dmReplyQuoteText"), nullptr) << "collapsed at first";
        // Measured before the tap, as the baseline for the growth checked below.
        const int collapsed = card->heightForWidth(480);

        // The click goes to the label's parent, the row that opens and closes the text.
        QTest::mouseClick(status->parentWidget(), Qt::LeftButton);
        auto *quote = shownNamed<ElegantLabel>(*card, "dmReplyQuoteText");
        EXPECT_EQ(quote != nullptr, c.opens);
        // With a blank draft the tap has opened nothing, so the checks on the opened text are
        // skipped.
        if (!quote)
            continue;
        EXPECT_EQ(quote->text(), QStringLiteral("See you at ten."));
        EXPECT_GT(card->heightForWidth(480), collapsed);
        // The text sits 48 px in from the card's left edge, behind its bar.
        EXPECT_EQ(quote->parentWidget()->mapTo(card.get(), QPoint()).x(), 48);
        // The status label is looked up afresh, as opening the row may have replaced it. The
        // second tap closes the text again.
        QTest::mouseClick(shownNamed<ElegantLabel>(*card, "dmReplyStatus")->parentWidget(), Qt::LeftButton);
        EXPECT_EQ(shownNamed<QWidget>(*card, "dmReplyQuoteText"), nullptr);
    }
}

TEST(DmReplyCard, OnlyAPendingCardIsDimmed)
{
    Taps taps;
    auto card = makeCard(draft("PENDING", kToAda), taps, true);
    EXPECT_DOUBLE_EQ(card->dimFactor(), 0.55);
    // Dimming is requested again, so the return to 1.0 comes from the decided status and not from
    // the argument.
    card->setSnapshot(draft("PENDING", kToAda).copyWith(QStringLiteral("APPROVED")), true);
    EXPECT_DOUBLE_EQ(card->dimFactor(), 1.0);
}
