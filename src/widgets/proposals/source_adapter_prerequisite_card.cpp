/*
 * Asks the user for the data source a plan needs and composes the answer that approval sends. The
 * payload is read once in the constructor, and the number of usable candidates decides the body:
 * one is shown as already chosen, several become rows to pick from, and none gives a connect box.
 * Picking changes the selected id and repaints the rows. Connecting runs through a shared helper
 * that reports progress back, and each report redraws the connect box from two flags.
 */
#include "widgets/proposals/source_adapter_prerequisite_card.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/proposals/prerequisite_connect.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// A tinted, info-bordered box; chosen rows and the connect box share it.
class TintBox : public KitButtonBase
{
public:
    explicit TintBox(QWidget *parent)
        : KitButtonBase(parent)
    { }
    // Called for the rows of a choice; a lone candidate and the connect box keep the starting
    // value and stay tinted.
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QColor info = toneColor(ElegantTone::Info);
        paintOutlinedRoundedRect(p, QRectF(rect()), m_chosen ? AppTheme::withOpacity(info, 0.08) : AppTheme::bgCard(),
            m_chosen ? AppTheme::withOpacity(info, 0.5) : AppTheme::bdrNeutral(), 8);
    }

private:
    bool m_chosen = true;
};

ElegantLabel *label(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    auto *l = new ElegantLabel(text, style, std::move(color), parent);
    // Lets a press on the text reach the box underneath, which is the control.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

// An empty connector is replaced by inPlaceConnector(nullptr), so handleConnectTap() needs no case
// of its own for a missing one.
SourceAdapterPrerequisiteCard::SourceAdapterPrerequisiteCard(
    const QJsonValue &payload, Connector connector, QWidget *parent)
    : QWidget(parent)
    , m_connector(connector ? std::move(connector) : inPlaceConnector(nullptr))
{
    setObjectName(QStringLiteral("sourceAdapterPrerequisiteCard"));
    m_readable = payload.isObject();
    QVBoxLayout *outer = prerequisites::outerColumn(this, m_readable, unreadableText());
    // An unreadable payload stops here: canApprove() is false, there are no candidates, and the
    // row and connect members stay empty or null.
    if (!m_readable)
        return;
    const QJsonObject json = payload.toObject();
    m_adapterKind = prerequisites::lenientText(json, "adapterKind");
    m_sourceIntent = prerequisites::lenientText(json, "sourceIntent");
    m_channelLabel = prerequisites::lenientText(json, "channelLabel");
    m_candidates = candidatesFrom(json.value(QStringLiteral("candidates")));
    // The list is sorted, so the highest-ranked candidate is chosen from the start and approval
    // works without a tap.
    if (!m_candidates.isEmpty())
        m_selected = m_candidates.first().id;

    const QString chip = chipText();
    // The chip text is captured by reference, so addFrame() has to call this builder before the
    // constructor ends.
    const auto [card, column] = prerequisites::addFrame(
        outer, [&chip](QWidget *card) { return new ElegantToneChip(chip, ElegantTone::Info, true, card); }, headline(),
        10);
    if (!m_sourceIntent.isEmpty())
        column->addWidget(label(
            m_sourceIntent, TextStyle { 14, 600, 0.1, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, card));

    if (m_candidates.size() == 1) {
        auto *box = new TintBox(card);
        auto *row = kit::rowLayout(box, { 12, 8, 12, 8 });
        row->addWidget(label(
            m_candidates.first().label, TextStyle { 14, 500, 0.1, 1.4, {} }, [] { return AppTheme::txtPrimary(); },
            box));
        column->addWidget(box);
    } else if (m_candidates.size() > 1) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("Which one?"), card));
        for (qsizetype i = 0; i < m_candidates.size(); ++i) {
            auto *box = new TintBox(card);
            box->setObjectName(QStringLiteral("candidateRow"));
            auto *row = kit::rowLayout(box, { 12, 8, 12, 8 }, 8);
            row->addWidget(label(
                               m_candidates[i].label, TextStyle { 14, 500, 0.1, 1.4, {} },
                               [] { return AppTheme::txtPrimary(); }, box),
                1);
            if (i == 0 && showsBestMatch())
                row->addWidget(new ElegantToneChip(QStringLiteral("Best match"), ElegantTone::Info, false, box));
            // The press handler keeps a copy of the id, since the loop's locals are gone when it
            // runs.
            const QString id = m_candidates[i].id;
            box->setOnPressed([this, id] { selectCandidate(id); });
            m_rows << box;
            column->addWidget(box);
        }
        // The boxes start out chosen, so this pass is needed to leave just the selected one
        // tinted.
        refreshRows();
    } else {
        m_connect = new TintBox(card);
        m_connect->setObjectName(QStringLiteral("connectButton"));
        auto *row = kit::rowLayout(m_connect, { 12, 8, 12, 8 }, 8);
        m_spinner = new CircularLoader(m_connect, 16, 2, toneColor(ElegantTone::Info));
        row->addWidget(m_spinner);
        m_connectText = label(
            QString(), TextStyle { 14, 500, 0.1, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, m_connect);
        row->addWidget(m_connectText, 1);
        column->addWidget(m_connect);
        m_connectNote = label(
            QString(), TextStyle { 13, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, card);
        column->addWidget(m_connectNote);
        // Both labels were made empty; this gives them their text, sets the spinner and installs
        // the press handler.
        refreshConnect();
    }
}

QString SourceAdapterPrerequisiteCard::unreadableText()
{
    return QStringLiteral("I wanted to discover a source but the payload looks empty — please try again.");
}

// Known kinds are matched in any letter case. Others are split at underscores and each part gets a
// capital: "data_feed" becomes "Data Feed". The split uses the original text, so capitals inside a
// part survive.
QString SourceAdapterPrerequisiteCard::adapterKindLabel(const QString &kind)
{
    const QString lower = kind.toLower();
    if (lower == QLatin1String("operator_csv"))
        return QStringLiteral("CSV upload");
    if (lower == QLatin1String("erp_query"))
        return QStringLiteral("ERP query");
    if (lower == QLatin1String("subject_metadata"))
        return QStringLiteral("Subject metadata");
    if (lower.isEmpty())
        return QStringLiteral("Source");
    QStringList parts = kind.split(QLatin1Char('_'));
    for (QString &part : parts)
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

// A value that is not an array gives an empty list. An id or label that is not a string reads as
// empty, so an entry with the number 7 as its id is dropped.
QList<SourceAdapterPrerequisiteCard::Candidate> SourceAdapterPrerequisiteCard::candidatesFrom(const QJsonValue &list)
{
    QList<Candidate> out;
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject json = entry.toObject();
        Candidate candidate { json.value(QStringLiteral("id")).toString(),
            json.value(QStringLiteral("label")).toString(), std::nullopt };
        const QJsonValue confidence = json.value(QStringLiteral("confidence"));
        if (confidence.isDouble())
            candidate.confidence = confidence.toDouble();
        if (!candidate.id.isEmpty() && !candidate.label.isEmpty())
            out << candidate;
    }
    // The stable sort is what keeps ties in payload order: confidences none, 0.4, 0.9, 0.4 come
    // out as 0.9, 0.4, 0.4, none.
    std::stable_sort(out.begin(), out.end(),
        [](const Candidate &a, const Candidate &b) { return a.confidence.value_or(0) > b.confidence.value_or(0); });
    return out;
}

// Empty for just one case, a "connection" without a channel label. The callers take that as the
// sign to speak of "an account" instead of naming one.
QString SourceAdapterPrerequisiteCard::displayLabel() const
{
    if (!m_channelLabel.isEmpty())
        return m_channelLabel;
    if (m_adapterKind.toLower() == QLatin1String("connection"))
        return {};
    return adapterKindLabel(m_adapterKind);
}

QString SourceAdapterPrerequisiteCard::whySentence(const QString &label) const
{
    static const QRegularExpression trailing(QStringLiteral("[.!?]+$"));
    // Trimmed before the strip, because the pattern is tied to the end and a space after the full
    // stop would hide it.
    QString intent = m_sourceIntent.trimmed();
    intent.remove(trailing);
    intent = intent.toLower();
    if (!intent.isEmpty())
        return QStringLiteral("To ") + intent + QStringLiteral(", I need ")
            + (label.isEmpty() ? QStringLiteral("your account")
                               : QStringLiteral("your ") + label + QStringLiteral(" account"))
            + QStringLiteral(" connected.");
    return label.isEmpty() ? QStringLiteral("I need a connected account to do this.")
                           : QStringLiteral("I need your ") + label + QStringLiteral(" account connected to do this.");
}

QString SourceAdapterPrerequisiteCard::headline() const
{
    return m_adapterKind.toLower() == QLatin1String("connection") ? whySentence(displayLabel())
                                                                  : QStringLiteral("I need a source to feed this");
}

QString SourceAdapterPrerequisiteCard::chipText() const
{
    QString label = displayLabel();
    if (!label.isEmpty())
        return label;
    return m_adapterKind.toLower() == QLatin1String("connection") ? QStringLiteral("Account")
                                                                  : QStringLiteral("Source");
}

// Connected is tested before connecting, so the finished state wins if both flags are set.
QString SourceAdapterPrerequisiteCard::connectText() const
{
    const QString l = displayLabel();
    if (m_connected)
        return l.isEmpty() ? QStringLiteral("Account connected") : l + QStringLiteral(" connected");
    if (m_connecting)
        return l.isEmpty() ? QStringLiteral("Connecting…") : QStringLiteral("Connecting ") + l + QStringLiteral("…");
    return l.isEmpty() ? QStringLiteral("Connect an account to enable this")
                       : QStringLiteral("Connect ") + l + QStringLiteral(" to enable this");
}

// Since a missing confidence ranks as 0, a first entry without one means that no candidate scored
// above 0, and no row gets the mark.
bool SourceAdapterPrerequisiteCard::showsBestMatch() const
{
    return m_candidates.size() > 1 && m_candidates.first().confidence.has_value();
}

// The id should be one from candidates(): it is not checked here, and composeEditedPayload() sends
// any that is not empty.
void SourceAdapterPrerequisiteCard::selectCandidate(const QString &id)
{
    m_selected = id;
    refreshRows();
}

// m_rows[i] belongs to m_candidates[i]: both are filled in the same order in the constructor and
// must stay in step. The cast holds because each row is made there as a TintBox. Rows are matched
// by id, so two candidates sharing one are both drawn as chosen.
void SourceAdapterPrerequisiteCard::refreshRows()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        static_cast<TintBox *>(m_rows[i])->setChosen(m_candidates[i].id == m_selected);
}

void SourceAdapterPrerequisiteCard::refreshConnect()
{
    // There is no connect box when candidates were found, but handleConnectTap() is public and its
    // progress reports still end up here.
    if (!m_connect)
        return;
    m_connectText->setText(connectText());
    m_spinner->setVisible(m_connecting);
    const QString l = displayLabel();
    m_connectNote->setText(m_connected ? QStringLiteral("You're connected. \"Save for later\" locks this plan in.")
            : l.isEmpty()
            ? QStringLiteral("\"Save for later\" keeps this plan. It starts working once you connect the account.")
            : QStringLiteral("\"Save for later\" keeps this plan. It starts working once ") + l
                + QStringLiteral(" is connected."));
    // While connecting and after success the handler is replaced by an empty one, so further
    // presses start nothing.
    const bool ready = !m_connecting && !m_connected;
    m_connect->setOnPressed(ready
            ? std::function<void()>([this] { detachTask(handleConnectTap(), this, "connect source"); })
            : std::function<void()>());
}

// Repeats the state check of refreshConnect() because it can also be called directly, without a
// press on the box.
QCoro::Task<void> SourceAdapterPrerequisiteCard::handleConnectTap()
{
    if (m_connecting || m_connected || !m_readable)
        co_return;
    QCoro::Task<void> connecting = prerequisites::runConnect(
        this, m_connector, resolveOAuthConnectTarget(displayLabel()),
        [this](bool connecting, bool connected) {
            // Both flags are set before the redraw, which reads them for the text, the spinner and
            // the press handler.
            m_connecting = connecting;
            m_connected = connected;
            refreshConnect();
        },
        [] {
            // Given to runConnect() as its way to the accounts page; without a navigator it does
            // nothing.
            if (Navigator *navigator = Navigator::current())
                navigator->push(QStringLiteral("/settings/accounts"));
        });
    co_await std::move(connecting);
}

// Empty parts are left out instead of sent as empty strings: the kind "erp_query" with the
// candidate "a1" and no intent gives adapterKind and selectedCandidateId alone. Whether an account
// was connected is not part of the answer.
OrderedJson SourceAdapterPrerequisiteCard::composeEditedPayload() const
{
    OrderedJson out = OrderedJson::object();
    if (!m_adapterKind.isEmpty())
        out["adapterKind"] = ordered_json::text(m_adapterKind);
    if (!m_sourceIntent.isEmpty())
        out["sourceIntent"] = ordered_json::text(m_sourceIntent);
    if (m_selected && !m_selected->isEmpty())
        out["selectedCandidateId"] = ordered_json::text(*m_selected);
    return out;
}
