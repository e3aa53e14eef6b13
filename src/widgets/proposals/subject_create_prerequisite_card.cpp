/*
 * Shows a proposed subject with an editable name and kind, and turns the result back into JSON.
 * The constructor reads the payload once into members and builds the widgets from them; a payload
 * that is not an object stops there with only the unreadable text. From then on chooseCategory()
 * is the one place that changes the kind, keeping m_category, the picker and the chip in step.
 * composeEditedPayload() reads the name from its field and the rest from the members.
 */
#include "widgets/proposals/subject_create_prerequisite_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
// Runs parallel to categoryWords(): the same position means the same kind, as with index 7, "You /
// your org" and "SELF". The picker's row number is used as an index into both lists, so a new kind
// has to go in at the same place in each.
const QStringList kLabels { "Person", "Organisation", "Phenomenon", "Event", "Region", "Topic", "Media outlet",
    "You / your org", "Cohort", "Workflow", "Other" };
} // namespace

const QStringList &SubjectCreatePrerequisiteCard::categoryWords()
{
    static const QStringList words { "PERSON", "ORGANIZATION", "PHENOMENON", "EVENT", "REGION", "TOPIC", "MEDIA_OUTLET",
        "SELF", "COHORT", "WORKFLOW", "OTHER" };
    return words;
}

// The lookup ignores case, so "self" gives "You / your org". An unlisted word is split at
// underscores and each part capitalised: "FIELD_TRIP" becomes "Field Trip". Doubled underscores
// leave empty parts, which have no first letter to change and are passed over.
QString SubjectCreatePrerequisiteCard::categoryLabel(const QString &word)
{
    const qsizetype index = categoryWords().indexOf(word.toUpper());
    if (index >= 0)
        return kLabels[index];
    QStringList parts = word.toLower().split(QLatin1Char('_'));
    for (QString &part : parts)
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

QString SubjectCreatePrerequisiteCard::hintText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("—");
    return json::textForm(value);
}

QString SubjectCreatePrerequisiteCard::unreadableText()
{
    return QStringLiteral("I wanted to add this but couldn't read the details. Please try again.");
}

SubjectCreatePrerequisiteCard::SubjectCreatePrerequisiteCard(const QJsonValue &payload, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("subjectCreatePrerequisiteCard"));
    m_readable = payload.isObject();
    QVBoxLayout *outer = prerequisites::outerColumn(this, m_readable, unreadableText());
    // The name field, picker and chip slot stay null from here on, which is why the methods below
    // test for them.
    if (!m_readable)
        return;
    const QJsonObject json = payload.toObject();
    const QJsonValue name = json.value(QStringLiteral("proposedName"));
    const QString category = json.value(QStringLiteral("category")).toString().toUpper();
    // A missing, non-string or unlisted kind leaves the default "OTHER", so m_category is always
    // one of categoryWords() and the indexOf() calls below find it.
    if (categoryWords().contains(category))
        m_category = category;
    const QString reason = json.value(QStringLiteral("reason")).toString().trimmed();
    // m_hints stays unset when the key is missing or not an object, which differs from an empty
    // map: an empty one shows no section but is still sent back.
    if (json.value(QStringLiteral("hintFields")).isObject())
        m_hints = json.value(QStringLiteral("hintFields")).toObject();

    // The chip follows the chosen kind, so the row holds a slot for it.
    const QString lead = QStringLiteral("I'd like to add this to your Subjects");
    const auto [card, column] = prerequisites::addFrame(
        outer,
        [this](QWidget *card) {
            m_chipSlot = new QWidget(card);
            kit::rowLayout(m_chipSlot, { 0, 0, 0, 0 });
            return m_chipSlot;
        },
        lead, 10);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Name"), card));
    // Blanks around the proposed name stay in the field; the sent name is trimmed.
    m_name = new proposal_fields::ProposalTextField(
        name.isString() ? name.toString() : QString(), { QStringLiteral("Subject name") }, card);
    column->addWidget(m_name);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Kind"), card));
    m_picker = new QComboBox(card);
    m_picker->setObjectName(QStringLiteral("categoryPicker"));
    m_picker->addItems(kLabels);
    m_picker->setCurrentIndex(int(categoryWords().indexOf(m_category)));
    // A pick, not a setup change: closing the menu without a choice changes nothing.
    connect(m_picker, &QComboBox::activated, this, &SubjectCreatePrerequisiteCard::chooseCategory);
    column->addWidget(m_picker);

    if (!reason.isEmpty()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("Why"), card));
        column->addWidget(prerequisites::secondaryText(reason, card));
    }
    // The hint map lost the service's key order when the message was read
    // into a QJsonObject (keys sorted); rows and the echoed map come out sorted.
    m_showsHints = m_hints && !m_hints->isEmpty();
    if (m_showsHints) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What I picked up"), card));
        for (auto it = m_hints->constBegin(); it != m_hints->constEnd(); ++it) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *key = new ElegantLabel(
                it.key(), TextStyle { 13, 500, 0.1, 1.4, {} }, [] { return AppTheme::txtTertiary(); }, card);
            // Every row is a layout of its own, so the fixed key width is what lines the values
            // up.
            key->setFixedWidth(120);
            row->addWidget(key, 0, Qt::AlignTop);
            row->addWidget(prerequisites::secondaryText(hintText(it.value()), card), 1);
            column->addLayout(row);
        }
    }
    // Makes the first chip. Setting the picker's index above did not do so, since
    // QComboBox::activated fires only for a user's choice. It has to come after addFrame(), which
    // is given the callback that creates the slot.
    chooseCategory(int(categoryWords().indexOf(m_category)));
}

void SubjectCreatePrerequisiteCard::chooseCategory(int index)
{
    // Also turns away the -1 that stands for "no entry", and any call on an unreadable card.
    if (index < 0 || index >= categoryWords().size() || !m_chipSlot)
        return;
    m_category = categoryWords()[index];
    // Needed when the call comes from code and not from the picker; it does not emit activated, so
    // it cannot call back into this method.
    m_picker->setCurrentIndex(index);
    // Null on the first call, where delete does nothing. Later, destroying the old chip also takes
    // it out of the slot's layout.
    delete m_chip;
    m_chip = new ElegantToneChip(categoryLabel(m_category), ElegantTone::Info, true, m_chipSlot);
    m_chipSlot->layout()->addWidget(m_chip);
}

QString SubjectCreatePrerequisiteCard::chipText() const
{
    return m_chip ? m_chip->label() : QString();
}

// Sends the category word, not the label shown: "MEDIA_OUTLET", not "Media outlet". Without a name
// field the name is an empty string.
OrderedJson SubjectCreatePrerequisiteCard::composeEditedPayload() const
{
    OrderedJson out = OrderedJson::object();
    out["category"] = ordered_json::text(m_category);
    out["proposedName"] = ordered_json::text(m_name ? m_name->text().trimmed() : QString());
    if (m_hints)
        out["hintFields"] = ordered_json::fromQt(*m_hints);
    return out;
}
