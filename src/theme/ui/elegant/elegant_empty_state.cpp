/*
 * Builds a centred column in a flat card: an icon, a heading and, if given, a message. The two
 * constructors differ only in the GlyphBox they create; both pass it to build, which is meant to
 * run once per object because it adds the widgets and installs the layout.
 */
#include "theme/ui/elegant/elegant_empty_state.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tinted_svg.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The glyph, or the picture, at 36 px in the tertiary text colour.
class GlyphBox : public QWidget
{
public:
    GlyphBox(char32_t glyph, QString picture, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("emptyStateIcon"));
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // An empty picture path selects the glyph, so one widget serves both constructors.
        if (m_picture.isEmpty()) {
            Icon::paintGlyph(p, m_glyph, AppTheme::txtTertiary(), rect(), 36);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        // Rendered on each paint with the current theme colour and at the screen's pixel ratio, so
        // it stays sharp on scaled displays.
        const QImage drawn = tintedSvg(m_picture, QSizeF(size()), AppTheme::txtTertiary(), ratio);
        p.drawImage(QRectF(rect()), drawn);
    }

private:
    char32_t m_glyph;
    QString m_picture;
};

} // namespace

ElegantEmptyState::ElegantEmptyState(
    char32_t icon, const QString &title, std::optional<QString> message, QWidget *parent)
    : QWidget(parent)
    , m_card(new ElegantCard(this))
{
    // The card exists by now, since the initialiser list creates it before the icon that takes it
    // as parent.
    build(new GlyphBox(icon, QString(), m_card), title, message);
}

ElegantEmptyState::ElegantEmptyState(
    const QString &picture, const QString &title, std::optional<QString> message, QWidget *parent)
    : QWidget(parent)
    , m_card(new ElegantCard(this))
    , m_picture(picture)
{
    // The glyph code is 0 because it goes unread while there is a picture path.
    build(new GlyphBox(0, picture, m_card), title, message);
}

void ElegantEmptyState::build(QWidget *icon, const QString &title, const std::optional<QString> &message)
{
    setObjectName(QStringLiteral("elegantEmptyState"));
    m_card->setPadding({ 24, 24, 24, 24 });
    m_card->setElevation(ElegantElevation::Flat);
    m_card->setRadius(6);
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(0);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *heading = new ElegantLabel(title, m_card);
    heading->setObjectName(QStringLiteral("emptyStateTitle"));
    heading->setStyle(TextStyle { 18, 600, 0.2, 1.4, {} });
    heading->setColorFunction([] { return AppTheme::txtPrimary(); });
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    // Only an absent message is skipped; a present but empty one still gets its label and spacing.
    if (message) {
        column->addSpacing(8);
        auto *body = new ElegantLabel(*message, m_card);
        body->setObjectName(QStringLiteral("emptyStateMessage"));
        body->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
        body->setColorFunction([] { return AppTheme::txtSecondary(); });
        body->setAlignment(Qt::AlignHCenter);
        body->setWordWrap(true);
        column->addWidget(body);
        // Adds to the card's padding, leaving 16 + 24 = 40 px below a message against 24 px below
        // a lone title.
        column->addSpacing(16);
    }
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_card);
}
