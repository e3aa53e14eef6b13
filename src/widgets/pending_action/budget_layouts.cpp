/*
 * Builds the review cards for two kinds of budget decision out of the JSON payload in the
 * controller's record. Both builders run in the same order: read the payload once, build a context
 * line, fill one card with amounts, let addClosing finish that card with the reason and rule, then
 * stack header, context, card and closing row in a column. They keep no state of their own. The
 * record and the busy and processed flags are read while building, so a later change in the
 * controller shows only after the content is built again.
 */
#include "widgets/pending_action/budget_layouts.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_values.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

using namespace reviewblocks;
using namespace reviewvalues;

namespace {

// Only the sign counts, not the size: 1 and 5 both give Success, -1 gives Warning, and 0, meaning
// no change, gives Neutral.
ElegantTone toneOf(int direction)
{
    return direction > 0 ? ElegantTone::Success : direction < 0 ? ElegantTone::Warning : ElegantTone::Neutral;
}

QString currencyOf(const QJsonObject &payload)
{
    // A missing key and an explicit null both mean US dollars. A value that is present is used as
    // it stands, even if its text is empty, so the default never hides what the service sent.
    const QJsonValue currency = payload.value(QStringLiteral("currency"));
    return currency.isUndefined() || currency.isNull() ? QStringLiteral("USD") : pendingaction::text(currency);
}

QWidget *chip(const Change &change, const char *name)
{
    auto *c = new ElegantToneChip(change.text, toneOf(change.direction));
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Lays out one budget move as label, amounts and change chip. The label and the amounts share the
// width 3 to 4 and are held to one line each, while the chip has no stretch factor. The chip is
// worked out from the same two numbers as the amounts, so the two can't disagree.
QWidget *shiftRow(const QString &label, const QString &currency, double current, double proposed)
{
    auto [row, layout] = kit::rowBox(QStringLiteral("shiftRow"), { 0, 4, 0, 4 }, 10);
    ElegantLabel *name = text(label, false, 600, 13);
    name->setMaxLines(1);
    layout->addWidget(name, 3);
    ElegantLabel *amounts = text(
        formatBudget(currency, current) + QStringLiteral(" → ") + formatBudget(currency, proposed), true, 500, 13);
    amounts->setMaxLines(1);
    layout->addWidget(amounts, 4);
    layout->addWidget(chip(shiftChange(current, proposed), "shiftChip"));
    return row;
}

// Returns an empty string when the payload names no rule, and addClosing takes that as the sign to
// leave the chip out. The prefix must therefore be added after the check, or the result would
// never be empty.
QString ruleChipText(const QJsonObject &payload)
{
    const QString rule = pendingaction::field(payload, QStringLiteral("mandateDescription"));
    return rule.isEmpty() ? QString() : QStringLiteral("From rule: ") + truncateRule(rule);
}

// Appends to the card layout it is given, so it has to run after the amounts are added. The
// payload's own reason is shown in the normal text style, while the fallback is passed with the
// extra flag that other placeholder lines here use.
void addClosing(QVBoxLayout *c, const QJsonObject &payload, const QString &fallbackReason)
{
    c->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    const QString reason = pendingaction::field(payload, QStringLiteral("reason"));
    c->addWidget(reason.isEmpty() ? text(fallbackReason, true) : text(reason));
    const QString rule = ruleChipText(payload);
    if (!rule.isEmpty()) {
        // The row is created without a parent, and addLayout hands it to the card's layout, which
        // then owns it. The trailing stretch takes the spare width, so the chip stays at the left.
        auto *row = new QHBoxLayout;
        auto *ruleChip = new ElegantToneChip(rule, ElegantTone::Neutral);
        ruleChip->setObjectName(QStringLiteral("ruleChip"));
        row->addWidget(ruleChip);
        row->addStretch(1);
        c->addLayout(row);
    }
}

// Drops empty parts before joining, so a missing account name leaves no doubled separator: "A", ""
// and "B" give "A · B", and three empty parts give an empty line.
QString contextLine(const QStringList &parts)
{
    QStringList shown;
    for (const QString &p : parts) {
        if (!p.isEmpty())
            shown.append(p);
    }
    return shown.join(QStringLiteral(" · "));
}

// The processed check comes first, so a decided record gets its status card and no Approve or
// Decline, even if the caller supplied handlers.
QWidget *closingRow(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    if (review.processed())
        return alreadyProcessedCard(pendingaction::field(review.record(), QStringLiteral("status")));
    ApproveRow row;
    row.approveLabel = QStringLiteral("Approve");
    row.busy = review.busy();
    row.onApprove = actions.approve;
    row.onDecline = actions.decline;
    return approveRejectRow(row);
}

} // namespace

QWidget *buildBudgetShiftContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const QString kind = pendingaction::field(payload, QStringLiteral("kind"));
    const QString currency = currencyOf(payload);
    // An unknown or missing kind still gets a general label. It matches neither branch below, so
    // its card holds just the closing section.
    const QString kindLabel = kind == QLatin1String("within-campaign") ? QStringLiteral("Within-campaign reallocation")
        : kind == QLatin1String("cross-campaign")                      ? QStringLiteral("Cross-campaign shift")
                                                                       : QStringLiteral("Budget shift");
    ElegantLabel *context
        = text(contextLine({ adPlatformLabel(pendingaction::field(payload, QStringLiteral("platform"))),
                   pendingaction::field(payload, QStringLiteral("adAccountName")), kindLabel }),
            true, 500, 13);
    context->setObjectName(QStringLiteral("budgetContextLine"));

    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    if (kind == QLatin1String("within-campaign")) {
        // Qt's toObject and toArray give empty results for a missing or wrongly typed value, so a
        // broken payload ends as an empty list and shows the placeholder line instead of failing.
        const QJsonArray shifts
            = payload.value(QStringLiteral("withinCampaign")).toObject().value(QStringLiteral("shifts")).toArray();
        if (shifts.isEmpty())
            c->addWidget(text(QStringLiteral("No shifts in payload."), true));
        for (const QJsonValue &item : shifts) {
            const QJsonObject entry = item.toObject();
            c->addWidget(shiftRow(adSetName(entry), currency, amount(entry.value(QStringLiteral("currentDailyBudget"))),
                amount(entry.value(QStringLiteral("proposedDailyBudget")))));
        }
    } else if (kind == QLatin1String("cross-campaign")) {
        const QJsonObject cross = payload.value(QStringLiteral("crossCampaign")).toObject();
        // The two sides differ only in key, lead text and fallback name, and pulling comes before
        // sending. The lead holds a non-ASCII dot and so is read as UTF-8 below; the fallback is
        // plain ASCII and can be read as Latin-1.
        for (const auto &[key, lead, fallback] : { std::tuple { "from", "Pull from · ", "a campaign" },
                 std::tuple { "to", "Send to · ", "another campaign" } }) {
            const QJsonObject side = cross.value(QLatin1String(key)).toObject();
            QString name;
            // The name is preferred to the id, and the first key that is present ends the search.
            // With no campaignName and a campaignId of "42" the row reads "Pull from · 42"; with
            // neither, "Pull from · a campaign".
            for (const char *nameKey : { "campaignName", "campaignId" }) {
                const QJsonValue value = side.value(QLatin1String(nameKey));
                if (!value.isUndefined() && !value.isNull()) {
                    name = pendingaction::text(value);
                    break;
                }
            }
            if (name.isEmpty())
                name = QString::fromLatin1(fallback);
            c->addWidget(shiftRow(QString::fromUtf8(lead) + name, currency,
                amount(side.value(QStringLiteral("currentDailyBudget"))),
                amount(side.value(QStringLiteral("proposedDailyBudget")))));
        }
    }
    addClosing(c, payload, QStringLiteral("Approve the proposed budget reallocation."));
    return column({ actionTypeHeader(QStringLiteral("Budget shift"), QStringLiteral("⇄"), QString(),
                        pendingaction::field(review.record(), QStringLiteral("status"))),
        context, box, closingRow(review, actions) });
}

// Here the amounts sit at the top level of the payload, not in a nested list, and the ad set's
// name goes into the context line because there is just one.
QWidget *buildAdSpendChangeContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const QString currency = currencyOf(payload);
    const double current = amount(payload.value(QStringLiteral("currentDailyBudget")));
    const double proposed = amount(payload.value(QStringLiteral("proposedDailyBudget")));
    ElegantLabel *context
        = text(contextLine({ adPlatformLabel(pendingaction::field(payload, QStringLiteral("platform"))),
                   pendingaction::field(payload, QStringLiteral("adAccountName")), adSetName(payload) }),
            true, 500, 13);
    context->setObjectName(QStringLiteral("budgetContextLine"));

    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(new ElegantStatsRow({ new ElegantStatTile(formatBudget(currency, current), QStringLiteral("Today")),
        new ElegantStatTile(formatBudget(currency, proposed), QStringLiteral("Proposed")) }));
    auto *deltaRow = new QHBoxLayout;
    // The chip gets its text and direction from adSpendDelta, fed with the same two values as the
    // tiles above, so all three must keep using current and proposed in that order.
    deltaRow->addWidget(chip(adSpendDelta(current, proposed), "deltaChip"));
    deltaRow->addStretch(1);
    c->addLayout(deltaRow);
    addClosing(c, payload, QStringLiteral("Adjust the daily budget on this ad set."));
    return column({ actionTypeHeader(QStringLiteral("Ad spend change"), QStringLiteral("$"), QString(),
                        pendingaction::field(review.record(), QStringLiteral("status"))),
        context, box, closingRow(review, actions) });
}
