#include "widgets/pending_action/email_layout.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_values.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace reviewblocks;

namespace {

// A payload text, or the default when the key is missing or null.
QString valueOr(const QJsonObject &payload, const char *key, const QString &fallback = {})
{
    const QJsonValue value = payload.value(QLatin1String(key));
    return value.isUndefined() || value.isNull() ? fallback : pendingaction::text(value);
}

QWidget *senderCard(const QJsonObject &payload)
{
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    const QString name = valueOr(payload, "senderDisplayName", valueOr(payload, "fromName"));
    const QString line = reviewvalues::composeEmailSenderLine(name, valueOr(payload, "senderOrganization"));
    if (!line.isEmpty())
        c->addWidget(text(line, false, 700, 16));
    for (const char *key : { "senderTitle", "fromAddress" }) {
        const QString value = valueOr(payload, key);
        if (!value.isEmpty())
            c->addWidget(text(value, true, 400, 13));
    }
    const QString received = valueOr(payload, "receivedAt");
    if (!received.isEmpty())
        c->addWidget(text(QStringLiteral("🕒 ") + humanizeReviewDate(received), true, 400, 13));
    const QString snippet = valueOr(payload, "snippet");
    if (!snippet.isEmpty())
        c->addWidget(tintedBox(snippet));
    const int earlier = reviewvalues::intFromPayload(payload.value(QStringLiteral("threadContextCount"))).value_or(0);
    if (earlier > 0)
        c->addWidget(text(earlier == 1 ? QStringLiteral("1 earlier message in this thread")
                                       : QStringLiteral("%1 earlier messages in this thread").arg(earlier),
            true, 400, 13));
    return box;
}

QWidget *seeingCard(const QJsonObject &payload)
{
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
    const QString summary = valueOr(payload, "reasoningSummary");
    c->addWidget(summary.isEmpty()
            ? text(QStringLiteral("I drafted a reply for this thread — review it below before sending."), true)
            : text(summary));
    const QString classification = valueOr(payload, "classification");
    const std::optional<double> confidence
        = reviewvalues::confidenceFromPayload(payload.value(QStringLiteral("classificationConfidence")));
    if (!classification.isEmpty() || confidence) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips);
        if (!classification.isEmpty())
            flow->addWidget(
                new ElegantToneChip(reviewvalues::humanizeEmailClassification(classification), ElegantTone::Info));
        if (confidence)
            flow->addWidget(new ElegantToneChip(
                QStringLiteral("Confidence %1%").arg(QString::number(std::round(*confidence * 100), 'f', 0)),
                ElegantTone::Neutral));
        c->addWidget(chips);
    }
    return box;
}

QWidget *nextCard(const PendingReviewController &review, const ReviewLayoutActions &actions, CleanButton *send)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
    const QString sent = valueOr(payload, "responseText");
    if (review.processed() && !sent.isEmpty()) {
        c->addWidget(text(QStringLiteral("I sent this reply"), true, 600, 12));
        c->addWidget(tintedBox(sent));
        const QString at = valueOr(payload, "respondedAt");
        if (!at.isEmpty())
            c->addWidget(text(QStringLiteral("Sent ") + humanizeReviewDate(at), true, 400, 12));
        return box;
    }
    c->addWidget(text(QStringLiteral("Here's the reply I drafted — edit anything you'd like to change."), true));
    ElegantTextFieldOptions options;
    options.hint = QStringLiteral("Your reply");
    options.minLines = 6;
    options.maxLines = 16;
    options.enabled = !review.busy();
    const QPointer<CleanButton> button(send);
    const std::function<void()> sendAction = actions.sendEmail;
    options.onChanged = [edited = actions.emailEdited, button, sendAction](const QString &value) {
        if (edited)
            edited(value);
        // The button follows the field as it is typed: an empty reply would
        // let the service send the draft the user just removed.
        if (button)
            button->setOnPressed(value.trimmed().isEmpty() ? std::function<void()> {} : sendAction);
    };
    auto *field = new ElegantTextField(options);
    field->setObjectName(QStringLiteral("emailReplyField"));
    field->setText(review.emailText());
    c->addWidget(field);
    return box;
}

} // namespace

QWidget *buildEmailReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QJsonObject payload = pendingaction::payload(record);
    const QString status = pendingaction::field(record, QStringLiteral("status"));
    const bool busy = review.busy();

    CleanButton *send = nullptr;
    QWidget *closing = nullptr;
    if (review.processed()) {
        closing = alreadyProcessedCard(status);
    } else {
        auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
        layout->addStretch(1);
        auto *skip = new CleanButton(
            QStringLiteral("Skip"), CleanButtonVariant::Outline, busy ? std::function<void()> {} : actions.decline);
        skip->setObjectName(QStringLiteral("declineButton"));
        const bool empty = review.emailText().trimmed().isEmpty();
        send = new CleanButton(busy ? QStringLiteral("Sending...") : QStringLiteral("Send reply"),
            CleanButtonVariant::Primary, busy || empty ? std::function<void()> {} : actions.sendEmail);
        send->setObjectName(QStringLiteral("approveButton"));
        send->setLoading(busy);
        layout->addWidget(skip);
        layout->addWidget(send);
        closing = row;
    }
    return column({ actionTypeHeader(valueOr(payload, "subject", QStringLiteral("(no subject)")), QStringLiteral("✉"),
                        valueOr(payload, "platform", QStringLiteral("GMAIL")), status),
        senderCard(payload), seeingCard(payload), nextCard(review, actions, busy ? nullptr : send), closing });
}
