/*
 * Shows one proposed slide change as a sentence with a single editable position, and sends the
 * payload back with the edited position. Typing updates m_slideIndex or m_toIndex, and the
 * sentence is composed again from those two, while m_payload stays as it arrived. Positions are
 * counted from 0 in the payload and members and from 1 in what the user sees; positionText() and
 * parsePosition() convert between them.
 */
#include "widgets/proposals/presentation_edit_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QLineEdit>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {
// A missing slide, a missing heading and a blank heading all give an empty string, so callers need
// only one check.
QString heading(const std::optional<SlideContentSummaryV1> &slide)
{
    return slide ? slide->heading.value_or(QString()).trimmed() : QString();
}

// Index 0 shows as "1"; no index leaves the field blank, so its placeholder can show.
QString positionText(std::optional<qint64> index)
{
    return index ? QString::number(*index + 1) : QString();
}
} // namespace

// movesToIndex() reads m_payload, and the field's first text reads the two indexes, so all three
// must stay declared before m_position. A reorder edits the destination; the other operations edit
// the slide's own position.
PresentationEditProposalCard::PresentationEditProposalCard(PresentationEditProposalPayloadV1 payload, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_slideIndex(m_payload.slideIndex)
    , m_toIndex(m_payload.toIndex)
    , m_sentence(new ElegantLabel(QString(), this))
    , m_position(new ProposalTextField(positionText(movesToIndex() ? m_toIndex : m_slideIndex),
          { m_payload.operation == PresentationEditOperation::add ? QStringLiteral("End of deck")
                                                                  : QStringLiteral("Slide number"),
              1, TextInput::Digits },
          this))
{
    setObjectName(QStringLiteral("presentationEditProposalCard"));
    // The position can be typed at any time, so there is no separate edit mode to switch to.
    editToggle()->hide();
    m_sentence->setObjectName(QStringLiteral("changeSentence"));
    m_sentence->setStyle(TextStyle { 15, 400, 0.1, 1.45, {} });
    m_sentence->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_position->setMaximumWidth(160);
    // Writes to the same index the field was filled from and changes only the sentence's text,
    // without a rebuild. Clearing the field clears the index, so the sentence falls back to its
    // wording without a number.
    connect(m_position->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        (movesToIndex() ? m_toIndex : m_slideIndex) = parsePosition(text);
        m_sentence->setText(sentence());
    });
    m_sentence->hide();
    m_position->hide();
    finishSetup();
}

// Turns a typed position into an index: "3" gives 2 and " 1 " gives 0. Blank text, "0", negative
// numbers, text that isn't a number and numbers too large for 64 bits all give no index.
std::optional<qint64> PresentationEditProposalCard::parsePosition(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (trimmed.isEmpty() || !ok || number <= 0)
        return std::nullopt;
    return number - 1;
}

// The indexes are passed apart from the payload so that the user's edits are described, not the
// proposed values. Replacing index 2, headed "Intro", with "Welcome" reads: Replacing slide 3
// ("Intro") with "Welcome". Without an index it says "the slide", and without an old heading the
// brackets are dropped.
QString PresentationEditProposalCard::changeDescription(
    const PresentationEditProposalPayloadV1 &payload, std::optional<qint64> slideIndex, std::optional<qint64> toIndex)
{
    const QString after = heading(payload.after);
    const QString before = heading(payload.before);
    const QString target = slideIndex ? QStringLiteral("slide %1").arg(*slideIndex + 1) : QStringLiteral("the slide");
    const QString was = before.isEmpty() ? QString() : QStringLiteral(" (\"") + before + QStringLiteral("\")");
    switch (payload.operation) {
    case PresentationEditOperation::add: {
        // For an added slide, no index means the end of the deck, the same meaning the field's
        // hint gives to a blank.
        const QString where
            = slideIndex ? QStringLiteral("at position %1").arg(*slideIndex + 1) : QStringLiteral("at the end");
        return after.isEmpty()
            ? QStringLiteral("Adding a new slide ") + where + QLatin1Char('.')
            : QStringLiteral("Adding a slide: \"") + after + QStringLiteral("\" ") + where + QLatin1Char('.');
    }
    case PresentationEditOperation::replace:
        return QStringLiteral("Replacing ") + target + was + QStringLiteral(" with ")
            + (after.isEmpty() ? QStringLiteral("new content") : QLatin1Char('"') + after + QLatin1Char('"'))
            + QLatin1Char('.');
    case PresentationEditOperation::remove:
        return QStringLiteral("Removing ") + target + was + QLatin1Char('.');
    case PresentationEditOperation::reorder:
        return QStringLiteral("Moving ") + target + was
            + (toIndex ? QStringLiteral(" to position %1").arg(*toIndex + 1) : QString()) + QLatin1Char('.');
    }
    // Reached only if the operation holds a value outside the enum's listed cases.
    return {};
}

// Added and replaced slides are titled by their new heading, removed and moved ones by the heading
// they already have. A blank heading falls back to a general title.
QString PresentationEditProposalCard::heroTitle(const PresentationEditProposalPayloadV1 &payload)
{
    const QString after = heading(payload.after);
    const QString before = heading(payload.before);
    switch (payload.operation) {
    case PresentationEditOperation::add:
        return after.isEmpty() ? QStringLiteral("New slide") : after;
    case PresentationEditOperation::replace:
        return after.isEmpty() ? QStringLiteral("Updated slide") : after;
    case PresentationEditOperation::remove:
        return before.isEmpty() ? QStringLiteral("Remove slide") : before;
    case PresentationEditOperation::reorder:
        return before.isEmpty() ? QStringLiteral("Move slide") : before;
    }
    return {};
}

QString PresentationEditProposalCard::sentence() const
{
    return changeDescription(m_payload, m_slideIndex, m_toIndex);
}

// Both indexes are written back, including one that was cleared; the rest of the payload goes out
// unchanged.
PresentationEditProposalPayloadV1 PresentationEditProposalCard::composeEditedSpec() const
{
    PresentationEditProposalPayloadV1 out = m_payload;
    out.slideIndex = m_slideIndex;
    out.toIndex = m_toIndex;
    return out;
}

std::vector<OrderedJson> PresentationEditProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

ProposalCardContent PresentationEditProposalCard::content()
{
    ProposalCardContent c;
    c.heading = QStringLiteral("Here's the change I'm proposing");
    c.heroTitle = heroTitle(m_payload);
    m_sentence->setText(sentence());
    c.fields << ProposalFieldSchema { QStringLiteral("change"), QStringLiteral("What's changing"), std::nullopt,
        m_sentence };
    // The same m_position widget serves every operation. The field's key must name the index that
    // movesToIndex() selects, because that is the one the typing changes.
    switch (m_payload.operation) {
    case PresentationEditOperation::add:
        c.fields << ProposalFieldSchema { QStringLiteral("slideIndex"), QStringLiteral("Position"),
            QStringLiteral("Leave blank to add it at the end of the deck."), m_position };
        break;
    case PresentationEditOperation::replace:
    case PresentationEditOperation::remove:
        c.fields << ProposalFieldSchema { QStringLiteral("slideIndex"), QStringLiteral("Slide position"), std::nullopt,
            m_position };
        break;
    case PresentationEditOperation::reorder:
        c.fields << ProposalFieldSchema { QStringLiteral("toIndex"), QStringLiteral("Move to position"), std::nullopt,
            m_position };
        break;
    }
    return c;
}
