/*
 * Draws a rounded search box around a frameless QLineEdit and reports edits, submissions and
 * clears to the page. The line edit holds the text, and its textChanged updates the clear button
 * before the widget's own signal goes out. The box, border and search glyph are painted here, so
 * an event filter watches the child's focus to repaint the border. Colours fixed in style sheets,
 * palette and icon are renewed by restyle() on a palette or style change.
 */
#include "theme/ui/page_search_field.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
constexpr char32_t kSearchGlyph = 0xE151;
constexpr char32_t kClearGlyph = 0xE1B2;
constexpr qreal kRadius = 12;
constexpr int kHeight = 44;
} // namespace

PageSearchField::PageSearchField(const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageSearchField"));
    setAttribute(Qt::WA_Hover);
    // The 40 on the left keeps the text clear of the painted search glyph, which spans x 14 to 32.
    auto *row = kit::rowLayout(this, { 40, 0, 8, 0 }, 4);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("pageSearchInput"));
    m_edit->setPlaceholderText(hint);
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("pageSearchClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAutoRaise(true);
    m_clear->setFixedSize(28, 28);
    m_clear->setIconSize(QSize(16, 16));
    row->addWidget(m_clear);

    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        syncClear();
        emit textChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing emits textChanged with an empty text first, so the page has already seen the
        // new text when m_onClear runs.
        m_edit->clear();
        if (m_onClear)
            m_onClear();
    });
    setFixedHeight(kHeight);
    restyle();
    syncClear();
}

QString PageSearchField::text() const
{
    return m_edit->text();
}

void PageSearchField::setText(const QString &text)
{
    // Text set from code is announced through textChanged just like typed text; setting the same
    // text again emits nothing.
    m_edit->setText(text);
}

void PageSearchField::setFillColor(std::function<QColor()> color)
{
    m_fill = std::move(color);
    restyle();
}

QSize PageSearchField::sizeHint() const
{
    return { 280, kHeight };
}

void PageSearchField::syncClear()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}

// Sheets and palette go on the children, so the change events they raise do not come back into
// this widget's changeEvent().
void PageSearchField::restyle()
{
    const QColor text = AppTheme::txtPrimary();
    const QColor hint = AppTheme::txtTertiary();
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1;"
                                         " font-family: '%2'; font-size: 14px; padding: 0; }")
                              .arg(text.name(QColor::HexArgb), AppTheme::fontFamily()));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::PlaceholderText, hint);
    palette.setColor(QPalette::Text, text);
    m_edit->setPalette(palette);

    // 32 pixels at ratio 2 make a 16 by 16 icon, and setting the ratio before painting lets the
    // glyph be placed in those units.
    QPixmap clear(QSize(32, 32));
    clear.setDevicePixelRatio(2);
    clear.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the icon.
        SmoothPainter painter(&clear);
        Icon::paintGlyph(painter, kClearGlyph, AppTheme::txtSecondary(), QRectF(0, 0, 16, 16), 16);
    }
    m_clear->setIcon(QIcon(clear));
    m_clear->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 14px; background: transparent; }"
                                          "QToolButton:hover { background: %1; }")
                               .arg(AppTheme::subtleOverlay(0.06).name(QColor::HexArgb)));
    update();
}

void PageSearchField::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const bool focused = m_edit->hasFocus();
    // A 1 pixel pen is centred on its path; the half pixel inset keeps the whole stroke inside the
    // widget instead of clipping its outer half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedRectPath(box, kRadius);
    painter.fillPath(path, m_fill ? m_fill() : AppTheme::bgCard());
    painter.setPen(QPen(focused ? AppTheme::primary() : AppTheme::bdrLight(), 1));
    painter.drawPath(path);
    Icon::paintGlyph(painter, kSearchGlyph, AppTheme::txtSecondary(), QRectF(14, (height() - 18) / 2.0, 18, 18), 18);
}

bool PageSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base result lets the line edit still handle its focus
    // change.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void PageSearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
    QWidget::changeEvent(event);
}
