#include "widgets/proposals/proposal_field_components.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/zoom_scope.h"

#include <QBoxLayout>
#include <QDoubleValidator>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

namespace proposal_fields {

namespace {

ElegantLabel *styledLabel(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

TextStyle bodyStyle()
{
    return TextStyle { 15, 400, 0.1, 1.45, {} };
}

} // namespace

// --- EditModeToggle ---

EditModeToggle::EditModeToggle(std::function<void()> onToggle, QWidget *parent)
    : KitButtonBase(parent)
{
    setObjectName(QStringLiteral("editModeToggle"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnPressed(std::move(onToggle));
}

void EditModeToggle::setEditing(bool editing)
{
    const QString label = editing ? QStringLiteral("Done editing") : QStringLiteral("Edit");
    if (label == m_text)
        return;
    m_text = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QFont EditModeToggle::labelFont() const
{
    return TextStyle { 12, 500, 0.1, 1.2, {} }.font(ZoomScope::zoomFor(this));
}

QSize EditModeToggle::sizeHint() const
{
    const QFontMetricsF m(labelFont());
    const qreal z = ZoomScope::zoomFor(this);
    return QSize(int(std::ceil(m.horizontalAdvance(m_text) + 16 * z)), int(std::ceil(m.height() + 8 * z)));
}

void EditModeToggle::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    if (m_hovered || m_pressed) {
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(m_pressed ? 0.12 : 0.06), 4);
    }
    p.setFont(labelFont());
    p.setPen(AppTheme::txtSecondary());
    p.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

// --- NoticeLine ---

NoticeLine::NoticeLine(const QColor &markColor, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 }, 8);
    auto *mark = new QWidget(this);
    mark->setFixedSize(10, 10);
    const QColor color = markColor;
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(color.name(QColor::HexArgb)));
    row->addWidget(mark, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_text = styledLabel(
        text, TextStyle { 13, 500, 0.1, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    row->addWidget(m_text, 1);
}

void NoticeLine::setText(const QString &text)
{
    m_text->setText(text);
}

QString NoticeLine::text() const
{
    return m_text->text();
}

QString updateBadgeText(const std::optional<QString> &existingName, const QString &noun, const QString &verb)
{
    const QString name = existingName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return QStringLiteral("I found \"%1\" already — I'll %2 it in place.").arg(name, verb);
    return QStringLiteral("I found this %1 already — I'll %2 it in place.").arg(noun, verb);
}

UpdateBadge::UpdateBadge(
    const std::optional<QString> &existingName, const QString &noun, const QString &verb, QWidget *parent)
    : NoticeLine(toneColor(ElegantTone::Info), updateBadgeText(existingName, noun, verb), parent)
{
    setObjectName(QStringLiteral("updateBadge"));
}

// --- ProposalTextField ---

ProposalTextField::ProposalTextField(const QString &text, const TextFieldOptions &options, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("proposalTextField"));
    auto *layout = kit::columnLayout(this, { 10, 6, 10, 6 });
    const QString editorStyle = QStringLiteral("background:transparent;border:none;");
    if (options.lines <= 1) {
        m_line = new QLineEdit(text, this);
        m_line->setPlaceholderText(options.hint);
        m_line->setFrame(false);
        m_line->setStyleSheet(editorStyle);
        switch (options.input) {
        case TextInput::Text:
            break;
        case TextInput::Integer:
            m_line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), m_line));
            break;
        case TextInput::Digits:
            m_line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_line));
            break;
        case TextInput::Decimal:
            // A loose pattern: the card reads the text strictly when it composes,
            // and text that is no number keeps the proposed value.
            m_line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[-+]?\\d*([.]\\d*)?([eE][-+]?\\d*)?")), m_line));
            break;
        }
        connect(m_line, &QLineEdit::textEdited, this, &ProposalTextField::textEdited);
        layout->addWidget(m_line);
    } else {
        m_plain = new QPlainTextEdit(this);
        m_plain->setPlainText(text);
        m_plain->setPlaceholderText(options.hint);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setStyleSheet(editorStyle);
        m_plain->setTabChangesFocus(true);
        m_plain->installEventFilter(this);
        const QFontMetrics metrics(m_plain->font());
        const int height = metrics.lineSpacing() * options.lines + 2 * int(m_plain->document()->documentMargin()) + 10;
        m_plain->setFixedHeight(height);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &ProposalTextField::textEdited);
        layout->addWidget(m_plain);
    }
}

QString ProposalTextField::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void ProposalTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_plain->setPlainText(text);
}

QWidget *ProposalTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

bool ProposalTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a multi-line field is a line break; accepting the key here keeps
    // it from travelling up to a shortcut that would send the chat.
    if (watched == m_plain && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return false;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ProposalTextField::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrNeutral(), 8);
}

// --- ReadOnlyValue ---

QStringList readOnlyLines(const QString &text, ReadOnlyForm form)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (form == ReadOnlyForm::SingleText)
        return { trimmed };
    const QStringList parts = trimmed.split(QLatin1Char('\n'));
    QStringList lines { parts.first() };
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!parts[i].trimmed().isEmpty())
            lines << parts[i];
    return lines;
}

ReadOnlyValue::ReadOnlyValue(ReadOnlyForm form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("readOnlyValue"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    setText(QString());
}

void ReadOnlyValue::setText(const QString &text)
{
    if (!m_labels.isEmpty() && text == m_text)
        return;
    m_text = text;
    qDeleteAll(m_labels);
    m_labels.clear();
    const QStringList lines = readOnlyLines(text, m_form);
    if (lines.isEmpty()) {
        m_labels << styledLabel(
            QStringLiteral("—"), bodyStyle(), [] { return AppTheme::txtTertiary(); }, this);
    } else {
        m_labels << styledLabel(
            lines.first(), bodyStyle(), [] { return AppTheme::txtPrimary(); }, this);
        for (qsizetype i = 1; i < lines.size(); ++i)
            m_labels << styledLabel(
                lines[i], TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, this);
    }
    for (ElegantLabel *label : std::as_const(m_labels))
        m_column->addWidget(label);
}

QStringList ReadOnlyValue::shownLines() const
{
    QStringList lines;
    for (const ElegantLabel *label : m_labels)
        lines << label->text();
    return lines;
}

// --- SupportingValue ---

SupportingValue::SupportingValue(bool dashWhenEmpty, QWidget *parent)
    : QWidget(parent)
    , m_dashWhenEmpty(dashWhenEmpty)
{
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    m_label = styledLabel(
        QString(), TextStyle { 14, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, this);
    layout->addWidget(m_label);
    setText(QString());
}

void SupportingValue::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    m_label->setText(trimmed.isEmpty() && m_dashWhenEmpty ? QStringLiteral("—") : trimmed);
}

QString SupportingValue::shownText() const
{
    return m_label->text();
}

// --- ClarifyBlock ---

ClarifyBlock::ClarifyBlock(const QStringList &questions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clarifyBlock"));
    auto *column = kit::columnLayout(this, { 0, 4, 0, 0 }, 6);
    column->addWidget(makeElegantSectionLabel(QStringLiteral("I'd like to clarify"), this));
    for (const QString &question : questions)
        column->addWidget(new ElegantBulletRow(question, this));
}

// --- ChoiceChip ---

ChoiceChip::ChoiceChip(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : KitButtonBase(parent)
    , m_label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnPressed(std::move(onPressed));
}

void ChoiceChip::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QFont ChoiceChip::chipFont() const
{
    return TextStyle { 12, 600, 0.2, 1.2, {} }.font(ZoomScope::zoomFor(this));
}

QSize ChoiceChip::sizeHint() const
{
    const QFontMetricsF m(chipFont());
    const qreal z = ZoomScope::zoomFor(this);
    return QSize(int(std::ceil(m.horizontalAdvance(m_label) + 20 * z)), int(std::ceil(m.height() + 10 * z)));
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QColor tone = toneColor(ElegantTone::Neutral);
    QColor fill = m_chosen ? tone : AppTheme::withOpacity(tone, m_hovered ? 0.2 : 0.12);
    const qreal r = Theme::px(6, this);
    paintFilledRoundedRect(p, QRectF(rect()), fill, r);
    if (hasFocus()) {
        p.setPen(QPen(AppTheme::withOpacity(tone, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), r, r);
    }
    p.setFont(chipFont());
    p.setPen(m_chosen ? QColor(Qt::white) : tone);
    p.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
}

// --- ChoiceChips ---

ChoiceChips::ChoiceChips(const QStringList &labels, std::function<void(int)> onChoose, QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const int index = int(i);
        auto *chip = new ChoiceChip(
            labels[i], [onChoose, index] { onChoose(index); }, this);
        chip->setObjectName(QStringLiteral("choiceChip"));
        m_chips << chip;
        flow->addWidget(chip);
    }
}

void ChoiceChips::setChosen(int index)
{
    m_chosen = index;
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChosen(i == index);
}

// --- ToneChipStrip ---

ToneChipStrip::ToneChipStrip(QString placeholder, QWidget *parent)
    : QWidget(parent)
    , m_placeholder(std::move(placeholder))
{
    setObjectName(QStringLiteral("toneChipStrip"));
    auto *flow = new FlowLayout(this, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    setChips({});
}

void ToneChipStrip::setChips(const QList<ToneChipSpec> &chips)
{
    if (m_built && chips == m_specs)
        return;
    m_built = true;
    m_specs = chips;
    qDeleteAll(m_items);
    m_items.clear();
    if (chips.isEmpty() && !m_placeholder.isEmpty()) {
        m_items << styledLabel(
            m_placeholder, TextStyle { 14, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtTertiary(); }, this);
    }
    for (const ToneChipSpec &chip : chips)
        m_items << new ElegantToneChip(chip.label, chip.tone, false, this);
    for (QWidget *item : std::as_const(m_items)) {
        layout()->addWidget(item);
        item->show();
    }
}

QStringList ToneChipStrip::shownLabels() const
{
    QStringList out;
    for (const ToneChipSpec &chip : m_specs)
        out << chip.label;
    if (out.isEmpty() && !m_placeholder.isEmpty())
        out << m_placeholder;
    return out;
}

// --- formatting ---

QString formatDayMonYear(const QDate &date)
{
    static const char *const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    if (!date.isValid())
        return QStringLiteral("?");
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<double> parseFiniteDecimal(const QString &text)
{
    // The usual notation only: QString::toDouble also takes "inf" and "nan".
    static const QRegularExpression pattern(QStringLiteral("^[-+]?(\\d+[.]?\\d*|[.]\\d+)([eE][-+]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace proposal_fields
