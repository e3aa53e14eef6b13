/*
 * Builds the content for a send to several recipients: a header, a card with one row per
 * recipient, then either the outcome card or the approval buttons. It reads the controller's
 * record, selection and busy state while building and updates no widget later, so a changed tick
 * shows once the content is built again. Taps and presses leave through the callbacks in the
 * actions struct; the code here does not change the selection itself.
 */
#include "widgets/pending_action/recipients_layout.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

using namespace reviewblocks;

namespace {

// Falls back to the second key when the first is absent or null. An empty string under the first
// key counts as present, so the second key is not tried for it.
QString firstPresent(const QJsonObject &entry, const char *key, const char *fallback)
{
    const QJsonValue first = entry.value(QLatin1String(key));
    return pendingaction::text(first.isUndefined() || first.isNull() ? entry.value(QLatin1String(fallback)) : first);
}

// Needs a JSON true: the string "true" or the number 1 leaves the recipient unapproved. The row
// and the approved count share this test, so they agree.
bool isApproved(const QJsonObject &recipient)
{
    const QJsonValue approved = recipient.value(QStringLiteral("approved"));
    return approved.isBool() && approved.toBool();
}

// Approval outranks selection: a recipient who is both approved and selected gets ✔, not ☑. An
// empty onToggle gives a row without a tap handler.
QWidget *recipientRow(const QJsonObject &recipient, bool selected, std::function<void()> onToggle)
{
    const bool approved = isApproved(recipient);
    ElegantCard *row = card();
    row->setObjectName(QStringLiteral("recipientRow"));
    row->setElevation(ElegantElevation::Flat);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    ElegantLabel *mark = text(approved ? QStringLiteral("✔")
            : selected                 ? QStringLiteral("☑")
                                       : QStringLiteral("☐"),
        false, 600, 16);
    mark->setWordWrap(false);
    mark->setColorFunction(approved ? &AppTheme::successClr : selected ? &AppTheme::accent : &AppTheme::txtSecondary);
    top->addWidget(mark, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto *nameLine = new QHBoxLayout;
    QString name = firstPresent(recipient, "name", "subjectName");
    // The name comes from name or subjectName, then from subjectId, and "Recipient" stands in when
    // none of them gives text.
    if (name.isEmpty())
        name = pendingaction::field(recipient, QStringLiteral("subjectId"));
    nameLine->addWidget(text(name.isEmpty() ? QStringLiteral("Recipient") : name, false, 700));
    const QString channel = pendingaction::field(recipient, QStringLiteral("channel"));
    if (!channel.isEmpty())
        nameLine->addWidget(
            new ElegantToneChip(channel.toUpper(), approved ? ElegantTone::Success : ElegantTone::Neutral));
    nameLine->addStretch(1);
    lines->addLayout(nameLine);
    const QString message = firstPresent(recipient, "message", "draftText");
    if (!message.isEmpty()) {
        ElegantLabel *body = text(message, true, 400, 13);
        body->setMaxLines(3);
        lines->addWidget(body);
    }
    top->addLayout(lines, 1);
    row->contentLayout()->addLayout(top);
    // An approved recipient is settled: its row takes no taps.
    if (!approved && onToggle)
        row->setOnTap(std::move(onToggle));
    return row;
}

} // namespace

QWidget *buildRecipientsContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QJsonArray recipients = pendingaction::recipients(pendingaction::payload(record));
    const bool processed = review.processed();
    const bool busy = review.busy();

    QList<QWidget *> blocks;
    blocks.append(actionTypeHeader(QStringLiteral("Multi-recipient send"), QStringLiteral("👥"), QString(),
        pendingaction::field(record, QStringLiteral("status"))));
    if (!pendingaction::field(record, QStringLiteral("strategyId")).isEmpty()) {
        auto *chipRow = new QWidget;
        auto *line = kit::rowLayout(chipRow, { 0, 0, 0, 0 });
        line->addWidget(new ElegantToneChip(QStringLiteral("From a strategy"), ElegantTone::Neutral));
        line->addStretch(1);
        blocks.append(chipRow);
    }

    ElegantCard *list = card();
    QVBoxLayout *c = list->contentLayout();
    c->addWidget(heading(QStringLiteral("Who I'll send to")));
    int approved = 0;
    // Each bool adds 0 or 1. Two recipients with one approved read "2 recipients · 1 already
    // approved"; a single recipient drops the "s".
    for (const QJsonValue &item : recipients)
        approved += isApproved(item.toObject());
    const qsizetype n = recipients.size();
    c->addWidget(text(QStringLiteral("%1 recipient%2 · %3 already approved")
                          .arg(n)
                          .arg(n == 1 ? QString() : QStringLiteral("s"))
                          .arg(approved),
        true, 500, 13));
    for (const QJsonValue &item : recipients) {
        const QJsonObject recipient = item.toObject();
        std::function<void()> toggle;
        // The lambda keeps its own copies of the callback and the recipient, because the loop's
        // recipient is gone by the time of a tap. For a processed action toggle stays empty, so
        // the rows are read-only.
        if (!processed && actions.toggleRecipient)
            toggle = [run = actions.toggleRecipient, recipient] { run(recipient); };
        c->addWidget(recipientRow(recipient, review.isRecipientSelected(recipient), std::move(toggle)));
    }
    blocks.append(list);

    // A processed action ends here with its outcome card, so the buttons below are built for
    // pending actions only.
    if (processed) {
        blocks.append(alreadyProcessedCard(pendingaction::field(record, QStringLiteral("status"))));
        return column(blocks);
    }
    ElegantCard *buttons = card();
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // During a send this button and the two below get empty callbacks, so a second press cannot
    // start another request.
    auto *all = new CleanButton(busy ? QStringLiteral("Sending…") : QStringLiteral("Approve all"),
        CleanButtonVariant::Primary, busy ? std::function<void()> {} : actions.approveAll);
    all->setObjectName(QStringLiteral("approveAllButton"));
    all->setLoading(busy);
    // With nothing selected the count is left out and the callback is empty even when idle; with
    // two selected the label reads "Approve selected (2)".
    const qsizetype m = review.selectedRecipients().size();
    auto *selected
        = new CleanButton(m == 0 ? QStringLiteral("Approve selected") : QStringLiteral("Approve selected (%1)").arg(m),
            CleanButtonVariant::Outline, busy || m == 0 ? std::function<void()> {} : actions.approveSelected);
    selected->setObjectName(QStringLiteral("approveSelectedButton"));
    row->addWidget(all, 1);
    row->addWidget(selected, 1);
    buttons->contentLayout()->addLayout(row);
    auto *decline
        = new TextActionButton(QStringLiteral("Decline all"), busy ? std::function<void()> {} : actions.decline);
    decline->setObjectName(QStringLiteral("declineButton"));
    buttons->contentLayout()->addWidget(decline, 0, Qt::AlignRight);
    blocks.append(buttons);
    return column(blocks);
}
