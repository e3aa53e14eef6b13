#include "widgets/composer/interaction_input_area.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "widgets/composer/composer_field.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

InteractionInputArea::InteractionInputArea(
    QString hint, std::function<void()> onVoice, std::function<void(const QString &)> onSend, QWidget *parent)
    : QWidget(parent)
    , m_onVoice(std::move(onVoice))
    , m_onSend(std::move(onSend))
    , m_field(new ComposerField(this))
    , m_button(new QPushButton(this))
    , m_spinner(new CircularLoader(m_button, 16, 2, Qt::white))
{
    setObjectName(QStringLiteral("interactionInputArea"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16 + 1, 12 + 1, 16 + 1, 12 + 1);
    outer->setSpacing(0);
    m_field->setHeightRange(44, 120);
    m_field->setPlaceholderText(hint);
    m_field->document()->setDocumentMargin(14);
    outer->addWidget(m_field);
    outer->addSpacing(1); // the divider, painted
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 8, 12, 8);
    m_button->setObjectName(QStringLiteral("speakSendButton"));
    m_button->setFixedHeight(40);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 20px;"
                                           " padding: 0 14px; font-size: 14px; font-weight: 500;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                           " stop:0 #3D4A94, stop:1 #6A3D94); }"));
    connect(m_button, &QPushButton::clicked, this, &InteractionInputArea::tap);
    row->addWidget(m_button);
    row->addStretch(1);
    outer->addLayout(row);
    connect(m_field, &QPlainTextEdit::textChanged, this, &InteractionInputArea::refresh);
    refresh();
}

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
    m_spinner->setVisible(state == Button::Processing);
    m_spinner->move((m_button->width() - 16) / 2, (40 - 16) / 2);
    switch (state) {
    case Button::Processing:
        m_button->setText(QString());
        m_button->setFixedWidth(56);
        break;
    case Button::Send:
        m_button->setText(QStringLiteral("Send"));
        m_button->setFixedWidth(64);
        break;
    case Button::Speak:
        m_button->setText(QStringLiteral("Speak"));
        m_button->setMinimumWidth(0);
        m_button->setMaximumWidth(QWIDGETSIZE_MAX);
        break;
    }
    m_spinner->move((m_button->width() - 16) / 2, (40 - 16) / 2);
}

void InteractionInputArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor clear = AppTheme::bg();
    clear.setAlpha(0);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, clear);
    fade.setColorAt(0.3, AppTheme::bg());
    fade.setColorAt(1, AppTheme::bg());
    p.fillRect(rect(), fade);
    const QRectF card = QRectF(rect()).adjusted(16.5, 12.5, -16.5, -12.5);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    p.fillPath(path, AppTheme::bgCard());
    p.setPen(QPen(AppTheme::bdrStrong(), 1));
    p.drawPath(path);
    // The divider under the field fades out towards both ends.
    const qreal y = m_field->geometry().bottom() + 1;
    QLinearGradient line(card.left() + 12, 0, card.right() - 12, 0);
    QColor edge = AppTheme::dividerClr();
    edge.setAlpha(0);
    line.setColorAt(0, edge);
    line.setColorAt(0.5, AppTheme::dividerClr());
    line.setColorAt(1, edge);
    p.fillRect(QRectF(card.left() + 12, y, card.width() - 24, 1), line);
}
