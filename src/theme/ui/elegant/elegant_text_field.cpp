/*
 * Wraps either a QLineEdit or a QPlainTextEdit in a themed field that paints its own outline,
 * label, icon, counter and message around a transparent editor. The constructor creates one of the
 * two editors, and later code asks which pointer is set. Text changes from typing and from
 * setText() meet in edited(), which measures them against m_lastText, updates that baseline and
 * then notifies the owner. Single-line limits act earlier, in a validator that reads the same
 * baseline. Sizing, editor placement and painting share one set of geometry helpers, so a change
 * to a helper moves all three together.
 */
#include "theme/ui/elegant/elegant_text_field.h"

#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/zoom_scope.h"
#include "utils/grapheme_limit.h"
#include "utils/limited_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {
// Multiples of a font size. Where Theme::px() leaves sizes unchanged, 16 px text gives 24.8, which
// lineHeightPx() rounds up to 25.
constexpr qreal kLineHeight = 1.55;
constexpr qreal kSmallLineHeight = 1.4;
// Added unscaled both in sizeHint() and in paintEvent(); the two must use the same gap or the line
// under the box is cut off.
constexpr int kMessageGap = 4;
constexpr int kIconGap = 12;

QColor fixed(QRgb rgba)
{
    return QColor::fromRgba(rgba);
}

// The channels go out as 0 to 255, the alpha as a fraction from 0 to 1.
QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The text without the characters the field does not take; a cursor given
// moves back by those dropped before it.
QString keptCharacters(const QString &text, const std::function<bool(QChar)> &keep, int *cursor)
{
    // The predicate sees one UTF-16 unit at a time, so an emoji outside the basic plane reaches it
    // as two surrogates. Example: "a1b2" with only digits kept and the cursor at 3 gives "12"; two
    // units before the cursor were dropped, so it ends at 1.
    QString kept;
    kept.reserve(text.size());
    int moved = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (keep(text.at(i)))
            kept.append(text.at(i));
        else if (cursor && i < *cursor)
            ++moved;
    }
    if (cursor)
        *cursor -= moved;
    return kept;
}

// The single-line limit in graphemes: QLineEdit's own counts UTF-16 units
// and cuts a paste inside an emoji. An edit that keeps nothing of what it
// typed is refused outright, which leaves the undo history intact.
class GraphemeLimitValidator : public QValidator
{
public:
    // The before callback must give the text as it stood ahead of the edit. It is asked during
    // each validation rather than once, since that text changes with every accepted edit.
    GraphemeLimitValidator(std::optional<int> max, std::function<bool(const QString &)> filter,
        std::function<bool(QChar)> keep, std::function<QString()> before, QObject *parent)
        : QValidator(parent)
        , m_max(max)
        , m_filter(std::move(filter))
        , m_keep(std::move(keep))
        , m_before(std::move(before))
    { }

    // The steps run from mending to refusing: drop unwanted characters, cut to the limit, then ask
    // the filter about what would really land. Text and cursor are rewritten in place, and Invalid
    // makes QLineEdit take the user's edit back. Intermediate is never returned, because QLineEdit
    // holds back returnPressed unless the answer is Acceptable.
    State validate(QString &input, int &pos) const override
    {
        if (m_keep) {
            const QString kept = keptCharacters(input, m_keep, &pos);
            // Characters are only ever removed, so equal sizes mean equal text.
            if (kept.size() != input.size()) {
                // Nothing of the edit survived: typing "x" after "12" in a digits-only field gives
                // "12x", which shrinks back to "12".
                if (kept == m_before())
                    return Invalid;
                input = kept;
            }
        }
        if (m_max) {
            const QString before = m_before();
            // A result replaces both text and cursor; without one the input stays as it is.
            if (const auto edit = limitEdit(before, input, *m_max)) {
                if (edit->text == before)
                    return Invalid;
                input = edit->text;
                pos = edit->cursor;
            }
        }
        // Empty text skips the filter, so a filter that demands some content cannot stop the user
        // from clearing the field.
        if (m_filter && !input.isEmpty() && !m_filter(input))
            return Invalid;
        return Acceptable;
    }

private:
    std::optional<int> m_max;
    std::function<bool(const QString &)> m_filter;
    std::function<bool(QChar)> m_keep;
    std::function<QString()> m_before;
};

// The multi-line editor with the same limit: typing that does not fit is
// refused, and a paste, a drop or an input-method commit keeps the whole
// characters that fit. Refused before it lands, so the cursor stays where it
// was and the undo history keeps only what the user really typed.
class LimitedPlainTextEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

    void setMaxGraphemes(int max) { m_max = max; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys with Ctrl, Alt or Meta are left to the base class, so shortcuts such as copy and
        // undo keep working when the text is full.
        if (m_max >= 0 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const QString typed = typedText(event);
            if (!typed.isEmpty() && fitting(typed).size() < typed.size()) {
                // Accepted so that the refused key does not travel on to a parent widget.
                event->accept();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (m_max < 0 || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        const QString kept = fitting(source->text());
        // An empty result must not reach insertText(), which would still delete the selection;
        // this way a paste with no room leaves the selected text alone.
        if (!kept.isEmpty())
            textCursor().insertText(kept);
        ensureCursorVisible();
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        // Composition without a commit string passes unmeasured; the limit applies once characters
        // are committed.
        if (m_max >= 0 && !event->commitString().isEmpty()) {
            const QString kept = fitting(event->commitString());
            if (kept.size() < event->commitString().size()) {
                // Preedit text, attributes and replacement range are carried over, so only the
                // committed characters get shorter.
                QInputMethodEvent trimmed(event->preeditString(), event->attributes());
                trimmed.setCommitString(kept, event->replacementStart(), event->replacementLength());
                QPlainTextEdit::inputMethodEvent(&trimmed);
                return;
            }
        }
        QPlainTextEdit::inputMethodEvent(event);
    }

private:
    // Gives the text a key would insert, or nothing for keys that edit or move. Backspace carries
    // a control character and so comes back empty, which lets it through when the limit is
    // reached.
    static QString typedText(const QKeyEvent *event)
    {
        // Handled first because the key's own text is a carriage return, which the
        // control-character test below would discard; as a newline it counts towards the limit.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return QStringLiteral("\n");
        QString text = event->text();
        for (const QChar c : text)
            if (c.category() == QChar::Other_Control)
                return {};
        return text;
    }

    // Passes the selection's bounds along, since an insertion replaces what is selected. Without a
    // selection both bounds are the cursor position.
    QString fitting(const QString &insert) const
    {
        const QTextCursor cursor = textCursor();
        return fitInsertion(toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), insert, m_max);
    }

    // Negative means no limit; zero is already a limit.
    int m_max = -1;
};
} // namespace

ElegantTextFieldLook ElegantTextFieldLook::kit()
{
    // The colours are stored as functions and asked again at each use, so a look built once
    // follows later theme changes.
    ElegantTextFieldLook look;
    look.labelRestColor = [] { return AppTheme::txtSecondary(); };
    look.labelFloatingColor = [] { return fixed(AppTheme::accentRgb); };
    look.enabled = { [] { return AppTheme::bdrLight(); }, 0.6 };
    look.focused = { [] { return fixed(AppTheme::accentRgb); }, 1 };
    look.error = { [] { return fixed(AppTheme::errorRgb); }, 1 };
    look.disabled = { [] { return AppTheme::withOpacity(AppTheme::bdrLight(), 0.4); }, 0.5 };
    return look;
}

ElegantTextField::ElegantTextField(ElegantTextFieldOptions options, QWidget *parent, ElegantTextFieldLook look)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_look(std::move(look))
{
    setObjectName(QStringLiteral("elegantTextField"));
    // The height is fixed to sizeHint(), so whatever alters the hint has to call updateGeometry()
    // for a layout to notice.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    // More than one line selects the plain-text editor. Password echo, submit on Return, text
    // alignment and the validator object are set up only in the single-line branch; for the
    // multi-line editor, edited() applies keepCharacter and inputFilter.
    if (m_options.maxLines > 1) {
        auto *limited = new LimitedPlainTextEdit(this);
        if (m_options.maxLength)
            limited->setMaxGraphemes(*m_options.maxLength);
        m_multi = limited;
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Without its default margin the document starts exactly at the editor's corner, where the
        // resting label is drawn too.
        m_multi->document()->setDocumentMargin(0);
        m_multi->setReadOnly(m_options.readOnly);
        m_multi->setInputMethodHints(m_options.inputHints);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &ElegantTextField::edited);
    } else {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        m_line->setReadOnly(m_options.readOnly);
        m_line->setInputMethodHints(m_options.inputHints);
        m_line->setAlignment(m_look.textAlignment | Qt::AlignVCenter);
        // The line edit owns the validator. The lambda reads m_lastText at call time, and
        // validation comes before textChanged, so it still sees the text from before the edit.
        if (m_options.maxLength || m_options.inputFilter || m_options.keepCharacter)
            m_line->setValidator(new GraphemeLimitValidator(
                m_options.maxLength, m_options.inputFilter, m_options.keepCharacter, [this] { return m_lastText; },
                m_line));
        if (m_options.obscureText) {
            m_line->setEchoMode(QLineEdit::Password);
            // Setting hints replaces the earlier ones, so the owner's hints are combined again
            // here.
            m_line->setInputMethodHints(
                m_options.inputHints | Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        }
        // textChanged rather than textEdited, so text set by code also passes through edited().
        connect(m_line, &QLineEdit::textChanged, this, &ElegantTextField::edited);
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted)
                m_options.onSubmitted(text());
        });
    }
    editor()->setObjectName(QStringLiteral("elegantTextFieldEditor"));
    // The field learns of the editor's focus and palette changes only through this filter.
    editor()->installEventFilter(this);
    editor()->setEnabled(m_options.enabled);
    restyle();
}

QWidget *ElegantTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString ElegantTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

QString ElegantTextField::counterText() const
{
    // An empty result doubles as "no counter" for sizeHint() and paintEvent().
    if (!m_options.showCounter || !m_options.maxLength)
        return {};
    return QStringLiteral("%1/%2").arg(graphemeCount(text())).arg(*m_options.maxLength);
}

void ElegantTextField::setText(const QString &text)
{
    // Setting equal text would still move the cursor and reset the undo history.
    if (text == this->text())
        return;
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void ElegantTextField::setEnabledField(bool enabled)
{
    if (m_options.enabled == enabled)
        return;
    m_options.enabled = enabled;
    editor()->setEnabled(enabled);
    restyle();
}

bool ElegantTextField::validate()
{
    // Without a validator the message stays unset, so the field passes and any error shown is
    // cleared.
    std::optional<QString> message;
    try {
        if (m_options.validator)
            message = m_options.validator(text());
    } catch (const std::exception &) {
        // A check that cannot run is no pass; what it showed before stays.
        return false;
    }
    setErrorText(message);
    return !message;
}

void ElegantForm::add(ElegantTextField *field)
{
    m_fields.append(field);
}

bool ElegantForm::validate()
{
    // Every field runs, so each shows its own message at once.
    bool passed = true;
    // A QPointer turns null when its field is destroyed, so such a field is skipped. A form
    // without fields passes.
    for (const QPointer<ElegantTextField> &field : std::as_const(m_fields))
        if (field && !field->validate())
            passed = false;
    return passed;
}

void ElegantTextField::setErrorText(std::optional<QString> error)
{
    // Only nullopt clears the error. A message may add a line under the box, hence the new
    // geometry below.
    if (m_error == error)
        return;
    m_error = std::move(error);
    updateGeometry();
    relayout();
    update();
}

bool ElegantTextField::hasFieldFocus() const
{
    return editor()->hasFocus();
}

void ElegantTextField::focusField()
{
    editor()->setFocus(Qt::OtherFocusReason);
}

bool ElegantTextField::isLabelFloating() const
{
    return m_options.label && m_look.floatingLabel && (hasFieldFocus() || !text().isEmpty());
}

// The order is the priority: a disabled field ignores its error, and a focused field with an error
// shows the error edge. The reference points into m_look and lives as long as the field.
const ElegantTextFieldLook::Edge &ElegantTextField::edge() const
{
    if (!m_options.enabled)
        return m_look.disabled;
    if (m_error)
        return m_look.error;
    if (hasFieldFocus())
        return m_look.focused;
    return m_look.enabled;
}

QColor ElegantTextField::borderColor() const
{
    const auto &e = edge();
    // A look may leave an edge's colour function unset; calling an empty std::function would
    // throw.
    return e.color ? e.color() : QColor(Qt::transparent);
}

qreal ElegantTextField::borderWidth() const
{
    return edge().width;
}

QColor ElegantTextField::labelColor() const
{
    const auto &colour = isLabelFloating() ? m_look.labelFloatingColor : m_look.labelRestColor;
    return colour ? colour() : AppTheme::txtSecondary();
}

QColor ElegantTextField::textColor() const
{
    return m_options.enabled ? AppTheme::txtPrimary() : AppTheme::txtTertiary();
}

int ElegantTextField::lineHeightPx() const
{
    return int(std::ceil(Theme::px(m_look.textPx * kLineHeight, this)));
}

int ElegantTextField::visibleLines() const
{
    if (!m_multi)
        return 1;
    const int minimum = std::max(1, m_options.minLines.value_or(1));
    // The plain-text layout measures its height in lines, wrapped ones included.
    const qreal lines = m_multi->document()->documentLayout()->documentSize().height();
    // The small allowance absorbs rounding noise: 2.004 lines count as 2, not 3.
    const int used = std::max(1, int(std::ceil(lines - 0.01)));
    // std::clamp needs its lower bound not above the upper one. With minLines 5 and maxLines 3 the
    // upper bound becomes 5, so the minimum wins.
    return std::clamp(used, minimum, std::max(minimum, m_options.maxLines));
}

int ElegantTextField::labelBand() const
{
    if (!m_options.label || !m_look.floatingLabel)
        return 0;
    // Half a label line, because the floating label straddles the box's top edge. At 14 px: 14 ×
    // 1.4 = 19.6, halved and rounded up to 10, so the box starts 10 px down. The room is kept
    // while the label rests, so floating does not shift the box.
    return int(std::ceil(Theme::px(m_look.labelPx * kSmallLineHeight, this) / 2));
}

int ElegantTextField::boxHeight() const
{
    const QMargins pad = m_look.contentPadding;
    return int(Theme::px(pad.top() + pad.bottom(), this)) + visibleLines() * lineHeightPx();
}

QRectF ElegantTextField::boxRect() const
{
    return QRectF(0, labelBand(), width(), boxHeight());
}

QSize ElegantTextField::sizeHint() const
{
    int height = labelBand() + boxHeight();
    // Counter and message share a single line, so its height is added once. Unscaled kit example:
    // 10 + 49, plus 4 + 17 + 2 under the box, makes 82.
    if (m_error || m_options.helperText || !counterText().isEmpty())
        height += kMessageGap + int(std::ceil(Theme::px(12 * kSmallLineHeight, this))) + 2;
    return QSize(int(Theme::px(240, this)), height);
}

QSize ElegantTextField::minimumSizeHint() const
{
    // The same height as the hint, so a tight layout can narrow the field but not squash its text.
    return QSize(int(Theme::px(80, this)), sizeHint().height());
}

void ElegantTextField::edited()
{
    // QPlainTextEdit also emits textChanged when only formatting changes; the owner hears nothing
    // of that.
    if (text() == m_lastText)
        return;
    // The multi-line editor has no validator, so unwanted characters have already landed and the
    // text is written back without them.
    if (m_multi && m_options.keepCharacter) {
        int cursor = m_multi->textCursor().position();
        const QString kept = keptCharacters(text(), m_options.keepCharacter, &cursor);
        if (kept.size() != text().size()) {
            // Keeps setPlainText() from calling edited() again. It also sends the cursor to the
            // start, so the adjusted position is restored afterwards.
            const QSignalBlocker block(m_multi);
            m_multi->setPlainText(kept);
            QTextCursor at = m_multi->textCursor();
            at.setPosition(std::clamp(cursor, 0, int(kept.size())));
            m_multi->setTextCursor(at);
            if (kept == m_lastText)
                return;
        }
    }
    if (m_multi && m_options.inputFilter && !text().isEmpty() && !m_options.inputFilter(text())) {
        // Refused: the text goes back to what it was, the cursor to where
        // the edit began.
        const int cursor = m_multi->textCursor().position();
        // How many units the edit added. Typing "x" after "12" leaves the cursor at 3 with one
        // unit added, so it returns to 2. A refused deletion gives a negative number, treated as
        // zero, and the cursor stays put.
        const int removed = int(text().size() - m_lastText.size());
        const QSignalBlocker block(m_multi);
        m_multi->setPlainText(m_lastText);
        QTextCursor back = m_multi->textCursor();
        back.setPosition(std::clamp(cursor - std::max(removed, 0), 0, int(m_lastText.size())));
        m_multi->setTextCursor(back);
        return;
    }
    // Updated before anyone is told, so a handler that calls setText() is measured against the
    // current text.
    m_lastText = text();
    // The number of lines may have changed, and with it the height.
    if (m_multi) {
        updateGeometry();
        relayout();
    }
    // Going from empty to filled or back can float the label and swap the placeholder.
    restyle();
    const QString value = text();
    if (m_options.onChanged)
        m_options.onChanged(value);
    emit textChanged(value);
}

void ElegantTextField::restyle()
{
    const qreal zoom = ZoomScope::zoomFor(this);
    QFont font = TextStyle { m_look.textPx, m_look.textWeight, m_look.textLetterSpacing, kLineHeight, {} }.font(zoom);
    editor()->setFont(font);
    const QString css
        = QStringLiteral("background: transparent; border: none; padding: 0px; margin: 0px; color: %1;"
                         " selection-background-color: %2; lineedit-password-character: 8226;")
              .arg(cssColor(textColor()), cssColor(AppTheme::withOpacity(fixed(AppTheme::accentRgb), 0.3)));
    const QString sheet
        = (m_line ? QStringLiteral("QLineEdit { ") : QStringLiteral("QPlainTextEdit { ")) + css + QStringLiteral(" }");
    // Setting a sheet polishes the editor again, so it is set only when it differs.
    if (editor()->styleSheet() != sheet)
        editor()->setStyleSheet(sheet);
    // Must follow the sheet, whose polish overwrites these palette colours.
    applyEditorColors();
    // The hint shows while the label is up (or when there is none), so the
    // two never overlap.
    const QString hint = (!m_options.label || isLabelFloating() || !m_look.floatingLabel)
        ? m_options.hint.value_or(QString())
        : QString();
    // With a label that stays put, the label serves as placeholder only if there is no hint; a
    // given hint takes its place. With a floating label still at rest, the placeholder is empty.
    const QString placeholder = (m_options.label && !m_look.floatingLabel && !m_options.hint) ? *m_options.label : hint;
    if (m_line && m_line->placeholderText() != placeholder)
        m_line->setPlaceholderText(placeholder);
    if (m_multi && m_multi->placeholderText() != placeholder)
        m_multi->setPlaceholderText(placeholder);
    update();
}

void ElegantTextField::relayout()
{
    const QRectF box = boxRect();
    const QMargins pad = m_look.contentPadding;
    qreal left = box.left() + Theme::px(pad.left(), this);
    // Reserves the same width that paintEvent() uses for the icon and the gap after it.
    if (m_look.leadingGlyph != 0)
        left += Theme::px(m_look.iconPx + kIconGap, this);
    const qreal right = box.right() - Theme::px(pad.right(), this);
    // A field narrower than its padding gives width 0 instead of a negative one. Unscaled kit
    // example, 300 px wide with one line: left 16, top 10 + 12 = 22, width 268, height 25.
    const QRect area(int(left), int(box.top() + Theme::px(pad.top(), this)), int(std::max<qreal>(0, right - left)),
        visibleLines() * lineHeightPx());
    editor()->setGeometry(area);
}

void ElegantTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ElegantTextField::changeEvent(QEvent *event)
{
    // The style sheet holds colours as literal values, so it has to be rebuilt when the theme
    // changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void ElegantTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On the first show, not in the constructor: a field is built before
    // its form is placed in a window, and a focus taken then stays with the
    // window the field was first part of.
    if (m_options.autofocus) {
        // Cleared first, so hiding and showing the field again does not steal the focus.
        m_options.autofocus = false;
        focusField();
    }
}

// The editor's style sheet, polished again whenever the application's sheet
// or the editor's own changes, gives the hint its text colour at half
// opacity; the field's hint colour is put back over it each time, so a field
// opened after a theme switch draws its hint as one opened before.
void ElegantTextField::applyEditorColors()
{
    QPalette palette = editor()->palette();
    // Also ends the recursion: setPalette() below raises a PaletteChange, the event filter calls
    // back here, and the second pass finds both colours in place.
    if (palette.color(QPalette::PlaceholderText) == AppTheme::txtTertiary()
        && palette.color(QPalette::Text) == textColor())
        return;
    palette.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary());
    palette.setColor(QPalette::Text, textColor());
    editor()->setPalette(palette);
}

bool ElegantTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves the focus before it sends these events, so hasFieldFocus() already gives the new
    // state when the label and hint are chosen.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    else if (watched == editor() && event->type() == QEvent::PaletteChange)
        applyEditorColors();
    // The base class returns false, so the editor still receives the event.
    return QWidget::eventFilter(watched, event);
}

void ElegantTextField::mousePressEvent(QMouseEvent *event)
{
    // Taken here: a press on the field is not a press on the page behind it.
    if (m_options.enabled)
        focusField();
    // A disabled field takes no focus but still accepts the press.
    event->accept();
}

void ElegantTextField::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const qreal zoom = ZoomScope::zoomFor(this);
    const qreal stroke = borderWidth();
    // A pen straddles its path, so the path moves in by half the stroke to keep the whole outline
    // inside the box.
    const QRectF box = boxRect().adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const qreal radius = Theme::px(m_look.radius, this);
    const QPainterPath path = roundedRectPath(box, radius);
    p.fillPath(path, AppTheme::bgCard());
    p.setPen(QPen(borderColor(), stroke));
    p.drawPath(path);

    const QMargins pad = m_look.contentPadding;
    const qreal left = box.left() + Theme::px(pad.left(), this);
    // Measured from the box without that inset, to match the editor's position in relayout().
    const qreal firstLine = boxRect().top() + Theme::px(pad.top(), this);
    if (m_look.leadingGlyph != 0) {
        const qreal size = Theme::px(m_look.iconPx, this);
        // Centred on the first line of text, not on the box, so it stays at the top when a
        // multi-line field grows.
        const QRectF iconRect(left, firstLine + (lineHeightPx() - size) / 2, size, size);
        Icon::paintGlyph(
            p, m_look.leadingGlyph, m_look.iconColor ? m_look.iconColor() : AppTheme::txtSecondary(), iconRect, size);
    }

    if (m_options.label && m_look.floatingLabel) {
        const QFont font = TextStyle { m_look.labelPx, 400, 0.2, kSmallLineHeight, {} }.font(zoom);
        p.setFont(font);
        const QFontMetricsF metrics(font);
        const QString label = *m_options.label;
        if (isLabelFloating()) {
            // Sits on the top edge with the fill behind it, cutting the outline.
            const qreal textWidth = metrics.horizontalAdvance(label);
            const qreal x = box.left() + Theme::px(12, this);
            // Twice labelBand() high from y = 0, so its middle lies on the box's top edge. It must
            // be filled after the outline is drawn, or the line would run through the label.
            const QRectF band(x - 4, 0, textWidth + 8, labelBand() * 2);
            p.fillRect(band, AppTheme::bgCard());
            p.setPen(labelColor());
            p.drawText(band, Qt::AlignCenter, label);
        } else {
            // Uses the editor's left edge and width, so the resting label sits where the first
            // character will appear; the transparent editor lets it show through.
            const QRectF rest(editor()->geometry());
            p.setPen(labelColor());
            p.drawText(QRectF(rest.left(), firstLine, rest.width(), lineHeightPx()),
                Qt::AlignVCenter | m_look.textAlignment, label);
        }
    }

    // An error takes the place of the helper text until it is cleared.
    const std::optional<QString> message = m_error ? m_error : m_options.helperText;
    const QString counter = counterText();
    if (!counter.isEmpty()) {
        const QFont font = TextStyle { 12, 300, 0.6, kSmallLineHeight, {} }.font(zoom);
        p.setFont(font);
        p.setPen(AppTheme::txtTertiary());
        const QRectF line(Theme::px(pad.left(), this), boxRect().bottom() + kMessageGap,
            width() - Theme::px(pad.left() + pad.right(), this), height() - boxRect().bottom());
        p.drawText(line, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, counter);
    }
    if (message) {
        const QFont font = TextStyle { 12, 300, 0.6, kSmallLineHeight, {} }.font(zoom);
        p.setFont(font);
        p.setPen(m_error ? fixed(AppTheme::errorRgb) : AppTheme::txtTertiary());
        const QRectF line(Theme::px(pad.left(), this), boxRect().bottom() + kMessageGap,
            width() - Theme::px(pad.left() + pad.right(), this), height() - boxRect().bottom());
        // sizeHint() grants a single line, so a longer message is elided instead of wrapped,
        // measured in the font it is drawn with.
        p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(*message, Qt::ElideRight, line.width()));
    }
}
