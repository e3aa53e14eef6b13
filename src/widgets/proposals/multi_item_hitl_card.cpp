#include "widgets/proposals/multi_item_hitl_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "utils/ordered_json_writer.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPlainTextEdit>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

const QStringList kWords { QStringLiteral("approve"), QStringLiteral("reject"), QStringLiteral("rework") };
const QStringList kPillLabels { QStringLiteral("Approve"), QStringLiteral("Decline"), QStringLiteral("Rework") };

ElegantLabel *line(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setStyle(style);
    label->setColorFunction(std::move(color));
    return label;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::fromStdString(ordered_json::fromQt(value).dump());
    return {};
}

// The box of the whole card: the approval background and hairline.
class HitlBox : public QWidget
{
public:
    explicit HitlBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::hitlBorderColor(), 1));
        p.setBrush(AppTheme::hitlCardBg());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// "Show details" / "Hide details": a small accent text that follows the state.
class LinkToggle : public KitButtonBase
{
public:
    explicit LinkToggle(QWidget *parent)
        : KitButtonBase(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        m_text = text;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        return QSize(m.horizontalAdvance(m_text) + 4, m.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(AppTheme::accent());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text = QStringLiteral("Show details");
};

// One item's faint box.
class ItemBox : public QWidget
{
public:
    explicit ItemBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::bdrNeutral(), 1));
        p.setBrush(AppTheme::subtleOverlay(0.03));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

MultiItemHitlCard::MultiItemHitlCard(QString interruptId, QList<QJsonObject> items, QString header,
    std::optional<QJsonObject> ruleContext, Submit submit, QWidget *parent)
    : QWidget(parent)
    , m_interruptId(std::move(interruptId))
    , m_items(std::move(items))
    , m_onSubmit(std::move(submit))
    , m_decisions(m_items)
    , m_submit(new PrimaryButton(QStringLiteral("Submit decisions")))
{
    setObjectName(QStringLiteral("multiItemHitlCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new HitlBox(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto *title = line(
        headerLine(m_items.size()), TextStyle { 11, 700, 1.2, 1.3, {} }, [] { return AppTheme::hitlHeaderColor(); },
        box);
    title->setObjectName(QStringLiteral("multiItemHeaderLine"));
    column->addWidget(title);
    const QJsonValue ruleName = ruleContext ? ruleContext->value(QStringLiteral("name")) : QJsonValue();
    if (ruleName.isString()) {
        m_hasRule = true;
        column->addWidget(line(
            QStringLiteral("From rule: ") + ruleName.toString(), TextStyle { 13, 400, 0.1, 1.4, {} },
            [] { return AppTheme::txtTertiary(); }, box));
    }
    if (!header.trimmed().isEmpty()) {
        // The markdown view reads no raw HTML and loads no resources.
        m_hasHeader = true;
        auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, box);
        markdown->setText(header);
        column->addWidget(markdown);
    }
    if (m_items.size() >= 2) {
        m_hasBlanket = true;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new ChoiceChip(
            QStringLiteral("Approve all"), [this] { setBlanket(kWords[0]); }, box));
        row->addWidget(new ChoiceChip(
            QStringLiteral("Decline all"), [this] { setBlanket(kWords[1]); }, box));
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addWidget(new ElegantDivider({}, box));

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QJsonObject &item = m_items[i];
        const QString key = MultiItemDecisions::itemKey(item);
        m_itemKeys << key;
        auto *itemBox = new ItemBox(box);
        itemBox->setObjectName(QStringLiteral("multiItem"));
        auto *itemColumn = new QVBoxLayout(itemBox);
        itemColumn->setContentsMargins(12, 10, 12, 10);
        itemColumn->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        auto *number = line(
            QString::number(i + 1) + QLatin1Char('.'), TextStyle { 14, 500, 0, 1.4, {} },
            [] { return AppTheme::txtTertiary(); }, itemBox);
        number->setFixedWidth(24);
        head->addWidget(number, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString summary = textOf(item.value(QStringLiteral("summary")));
        texts->addWidget(line(
            summary.isEmpty() ? QStringLiteral("(no summary)") : summary, TextStyle { 14, 500, 0.1, 1.4, {} },
            [] { return AppTheme::txtPrimary(); }, itemBox));
        QStringList toolParts;
        for (const char *keyName : { "tool", "operation" }) {
            const QString part = textOf(item.value(QLatin1String(keyName)));
            if (!part.isEmpty())
                toolParts << part;
        }
        if (!toolParts.isEmpty())
            texts->addWidget(line(
                toolParts.join(QStringLiteral(" · ")), TextStyle { 12, 400, 0.1, 1.3, {} },
                [] { return AppTheme::txtTertiary(); }, itemBox));
        head->addLayout(texts, 1);
        itemColumn->addLayout(head);

        const QJsonValue payload = item.value(QStringLiteral("payload"));
        if (!payload.isUndefined() && !payload.isNull()) {
            auto *details = new ElegantLabel(
                QString::fromUtf8(payload.isObject() ? QJsonDocument(payload.toObject()).toJson(QJsonDocument::Indented)
                                                     : QJsonDocument(QJsonArray { payload }).toJson()),
                itemBox);
            details->setObjectName(QStringLiteral("itemDetails"));
            details->setStyle(TextStyle { 12, 400, 0, 1.35, {} });
            details->setColorFunction([] { return AppTheme::txtSecondary(); });
            details->hide();
            auto *toggle = new LinkToggle(itemBox);
            toggle->setObjectName(QStringLiteral("detailsToggle"));
            toggle->setOnPressed([details, toggle] {
                details->setVisible(!details->isVisible());
                toggle->setText(details->isVisible() ? QStringLiteral("Hide details") : QStringLiteral("Show details"));
            });
            itemColumn->addWidget(toggle, 0, Qt::AlignLeft);
            itemColumn->addWidget(details);
        }

        auto *pills = new ChoiceChips(
            kPillLabels, [this, key](int index) { setDecision(key, kWords[index]); }, itemBox);
        pills->setObjectName(QStringLiteral("decisionPills"));
        m_pills << pills;
        itemColumn->addWidget(pills);
        if (!m_feedback.contains(key)) {
            auto *note = new ProposalTextField(
                QString(), { QStringLiteral("What should change about this action? (optional)"), 2 }, itemBox);
            QPlainTextEdit *edit = note->plainTextEdit();
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
                const QString text = edit->toPlainText();
                if (text.size() > 500)
                    edit->setPlainText(text.left(500));
            });
            m_feedback.insert(key, note);
        }
        column->addWidget(itemBox);
    }
    column->addWidget(new ElegantDivider({}, box));
    auto *submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    m_submit->setParent(box);
    m_submit->setObjectName(QStringLiteral("submitDecisions"));
    m_submit->setHeight(36);
    submitRow->addWidget(m_submit);
    column->addLayout(submitRow);
    refresh();
}

QString MultiItemHitlCard::headerLine(qsizetype count)
{
    return QStringLiteral("APPROVAL NEEDED  ·  %1 %2").arg(count).arg(count == 1 ? "ITEM" : "ITEMS");
}

void MultiItemHitlCard::setDecision(const QString &key, const QString &word)
{
    m_decisions.setDecision(key, word);
    refresh();
}

void MultiItemHitlCard::setBlanket(const QString &word)
{
    m_decisions.setBlanket(word);
    refresh();
}

QString MultiItemHitlCard::decisionsJson() const
{
    return QString::fromUtf8(m_decisions.toJsonText([this](const QString &key) {
        const ProposalTextField *field = m_feedback.value(key);
        return field ? field->text() : QString();
    }));
}

void MultiItemHitlCard::submit()
{
    if (!m_decisions.allDecided() || !m_onSubmit)
        return;
    m_onSubmit(m_interruptId, decisionsJson());
}

void MultiItemHitlCard::refresh()
{
    for (qsizetype i = 0; i < m_pills.size(); ++i) {
        const std::optional<QString> word = m_decisions.decision(m_itemKeys[i]);
        m_pills[i]->setChosen(word ? int(kWords.indexOf(*word)) : -1);
    }
    // A key's note sits under the first item with that key, shown while rework.
    QSet<QString> placed;
    for (qsizetype i = 0; i < m_pills.size(); ++i) {
        const QString &key = m_itemKeys[i];
        ProposalTextField *note = m_feedback.value(key);
        if (!note || placed.contains(key))
            continue;
        placed.insert(key);
        if (note->parentWidget() != m_pills[i]->parentWidget())
            continue;
        if (auto *layout = qobject_cast<QVBoxLayout *>(note->parentWidget()->layout());
            layout && layout->indexOf(note) < 0)
            layout->addWidget(note);
        note->setVisible(m_decisions.decision(key) == QStringLiteral("rework"));
    }
    m_submit->setOnPressed(
        m_decisions.allDecided() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
}
