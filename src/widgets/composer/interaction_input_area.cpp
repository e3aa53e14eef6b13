/*
 * Lays out a card with a text field above a single pill button whose role follows the state of the
 * area. The role is never stored: button() works it out from the processing flag and the trimmed
 * text each time it is asked. Edits to the text and changes to the flag both run refresh(), which
 * passes the role to the pill and shows or hides the spinner. A click asks button() again and
 * starts voice, sends the text or does nothing. The pill keeps its own current and previous
 * content, just to animate from one to the other.
 */
#include "widgets/composer/interaction_input_area.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/composer/composer_action_button.h"
#include "widgets/composer/composer_field.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// The accent pill: a send arrow once there is text, else the microphone and
// "Speak". The two contents replace each other with a short fade and scale.
class SpeakSendButton : public QPushButton
{
public:
    using Content = InteractionInputArea::Button;

    explicit SpeakSendButton(QWidget *parent)
        : QPushButton(parent)
        , m_anim(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("speakSendButton"));
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        m_font = AppTheme::textStyle(TextRole::BodyMedium).withSize(14).font();
        m_font.setWeight(QFont::Medium);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        m_anim->setEasingCurve(KitMotion::easeOut());
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            update();
        });
        // During a change the pill keeps the wider of the two widths; only the end of the
        // animation brings it to the width of the new content.
        connect(m_anim, &QVariantAnimation::finished, this, [this] { setFixedWidth(widthFor(m_content)); });
        // Has to follow the font setup, because widthFor() measures "Speak" with m_font.
        setFixedWidth(widthFor(m_content));
    }

    // Asking for the content already shown does nothing, so typing further characters does not
    // restart the fade.
    void setContent(Content content)
    {
        if (content == m_content)
            return;
        m_previous = m_content;
        m_content = content;
        if (!KitMotion::animationsEnabled()) {
            // Painting scales the new content by m_progress, so without an animation it must be
            // put at 1 by hand.
            m_progress = 1;
            setFixedWidth(widthFor(m_content));
            update();
            return;
        }
        // Room for both while they cross.
        setFixedWidth(std::max(widthFor(m_previous), widthFor(m_content)));
        m_anim->stop();
        m_anim->setDuration(KitMotion::duration(200));
        m_progress = 0;
        m_anim->start();
    }
    // How far the change to the current content has gone, 0 to 1.
    qreal progress() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        // The processing spinner stays centred while the pill changes width.
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->move((width() - child->width()) / 2, (height() - child->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, QColor::fromRgba(0xFF3D4A94));
        fill.setColorAt(1, QColor::fromRgba(0xFF6A3D94));
        paintFilledRoundedRect(p, r, fill, r.height() / 2);
        // The two amounts add up to 1: at progress 0.25 the old content is drawn at 0.75 and the
        // new at 0.25. At rest only the current content is painted.
        if (m_progress < 1)
            paintContent(p, m_previous, 1 - m_progress);
        paintContent(p, m_content, m_progress);
    }

private:
    // Side padding of 14 around the content, so Send is 48 wide and Processing 44. Speak adds an
    // 18 wide glyph and a gap of 6 to its text: a text 40 wide gives 92. The numbers must match
    // those in paintContent().
    int widthFor(Content content) const
    {
        switch (content) {
        case Content::Speak:
            return 14 + 18 + 6 + QFontMetrics(m_font).horizontalAdvance(QStringLiteral("Speak")) + 14;
        case Content::Send:
            return 14 + 20 + 14;
        case Content::Processing:
            return 14 + 16 + 14;
        }
        return 48;
    }

    void paintContent(QPainter &p, Content content, qreal amount) const
    {
        if (amount <= 0 || content == Content::Processing)
            return; // the spinner is a widget of its own
        p.save();
        const QPointF c = QRectF(rect()).center();
        // Moving the origin to the centre and back makes the content shrink and grow around the
        // middle of the pill, not its top left corner.
        p.translate(c);
        p.scale(amount, amount);
        p.translate(-c);
        p.setOpacity(amount);
        const QColor ink = AppTheme::bg();
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (content == Content::Send) {
            composerglyphs::paintSend(p, c, 20);
        } else {
            const int textWidth = QFontMetrics(m_font).horizontalAdvance(QStringLiteral("Speak"));
            // Centres glyph, gap and text as one group. With a text 40 wide the group is 64, so it
            // starts 32 left of the centre; the glyph's middle is 9 further on and the text starts
            // at 24.
            const qreal left = c.x() - (18 + 6 + textWidth) / 2.0;
            composerglyphs::paintMic(p, QPointF(left + 9, c.y()), 18);
            p.setFont(m_font);
            p.setPen(ink);
            p.drawText(QRectF(left + 18 + 6, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Speak"));
        }
        p.restore();
    }

    QVariantAnimation *m_anim;
    QFont m_font;
    Content m_content = Content::Speak;
    Content m_previous = Content::Speak;
    qreal m_progress = 1;
};
} // namespace

// The spinner is a child of the pill, so m_button has to be initialised before m_spinner.
InteractionInputArea::InteractionInputArea(
    QString hint, std::function<void()> onVoice, std::function<void(const QString &)> onSend, QWidget *parent)
    : QWidget(parent)
    , m_onVoice(std::move(onVoice))
    , m_onSend(std::move(onSend))
    , m_field(new ComposerField(this))
    , m_button(new SpeakSendButton(this))
    , m_spinner(new CircularLoader(m_button, 16, 2, AppTheme::bg()))
{
    setObjectName(QStringLiteral("interactionInputArea"));
    // The extra pixel on each side keeps the contents off the card's outline, which paintEvent()
    // draws in that pixel.
    auto *outer = kit::columnLayout(this, { 16 + 1, 12 + 1, 16 + 1, 12 + 1 }, 0);
    m_field->setHeightRange(44, 120);
    m_field->setPlaceholderText(hint);
    m_field->document()->setDocumentMargin(14);
    outer->addWidget(m_field);
    outer->addSpacing(1); // the divider, painted
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 8, 12, 8);
    connect(m_button, &QPushButton::clicked, this, &InteractionInputArea::tap);
    row->addWidget(m_button);
    row->addStretch(1);
    outer->addLayout(row);
    connect(m_field, &QPlainTextEdit::textChanged, this, &InteractionInputArea::refresh);
    // Puts the spinner in its starting state, as no text change has happened yet.
    refresh();
}

// Processing outranks any text. Text of spaces alone counts as empty and gives Speak, while " hi "
// gives Send.
InteractionInputArea::Button InteractionInputArea::button() const
{
    if (m_processing)
        return Button::Processing;
    return m_field->toPlainText().trimmed().isEmpty() ? Button::Speak : Button::Send;
}

void InteractionInputArea::setProcessing(bool processing)
{
    if (processing == m_processing)
        return;
    // The field is left as it is, so when processing ends refresh() picks Send or Speak from
    // whatever text it then holds.
    m_processing = processing;
    refresh();
}

void InteractionInputArea::tap()
{
    switch (button()) {
    case Button::Processing:
        return;
    case Button::Speak:
        if (m_onVoice)
            m_onVoice();
        return;
    case Button::Send: {
        // Taken before the field is cleared. Clearing fires textChanged and so refresh(), which
        // returns the pill to Speak, unless the callback has switched processing on.
        const QString text = m_field->toPlainText().trimmed();
        if (m_onSend)
            m_onSend(text);
        m_field->clear();
        return;
    }
    }
}

void InteractionInputArea::refresh()
{
    const Button state = button();
    // The cast holds because the constructor always creates m_button as a SpeakSendButton. This
    // call comes first since it can change the width used to centre the spinner below.
    static_cast<SpeakSendButton *>(m_button)->setContent(state);
    m_spinner->setVisible(state == Button::Processing);
    m_spinner->move((m_button->width() - m_spinner->width()) / 2, (m_button->height() - m_spinner->height()) / 2);
}

// Reads 1 whenever no change is running.
qreal InteractionInputArea::buttonChangeProgress() const
{
    return static_cast<const SpeakSendButton *>(m_button)->progress();
}

void InteractionInputArea::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // The background colour at zero alpha, so the fade changes only in opacity. It is solid from
    // 30% down: in an area 200 high, from 60.
    QColor clear = AppTheme::bg();
    clear.setAlpha(0);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, clear);
    fade.setColorAt(0.3, AppTheme::bg());
    fade.setColorAt(1, AppTheme::bg());
    p.fillRect(rect(), fade);
    // The half pixel centres the one pixel outline on a whole pixel, so it stays sharp.
    const QRectF card = QRectF(rect()).adjusted(16.5, 12.5, -16.5, -12.5);
    const QPainterPath path = roundedRectPath(card, 8);
    p.fillPath(path, AppTheme::bgCard());
    p.setPen(QPen(AppTheme::bdrStrong(), 1));
    p.drawPath(path);
    // The divider under the field fades out towards both ends.
    const qreal y = m_field->geometry().bottom() + 1;
    // The gradient spans exactly the strip filled below, 12 in from each card edge. The strip lies
    // in the one pixel spacer of the layout, as bottom() is the last row inside the field.
    QLinearGradient line(card.left() + 12, 0, card.right() - 12, 0);
    QColor edge = AppTheme::dividerClr();
    edge.setAlpha(0);
    line.setColorAt(0, edge);
    line.setColorAt(0.5, AppTheme::dividerClr());
    line.setColorAt(1, edge);
    p.fillRect(QRectF(card.left() + 12, y, card.width() - 24, 1), line);
}
