#include "theme/ui/elegant/elegant_empty_state.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The glyph at 36 px in the tertiary text colour.
class GlyphBox : public QWidget
{
public:
    GlyphBox(char32_t glyph, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
    {
        setObjectName(QStringLiteral("emptyStateIcon"));
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(p, m_glyph, AppTheme::txtTertiary(), rect(), 36);
    }

private:
    char32_t m_glyph;
};

} // namespace

ElegantEmptyState::ElegantEmptyState(
    char32_t icon, const QString &title, std::optional<QString> message, QWidget *parent)
    : QWidget(parent)
    , m_card(new ElegantCard(this))
{
    setObjectName(QStringLiteral("elegantEmptyState"));
    m_card->setPadding({ 24, 24, 24, 24 });
    m_card->setElevation(ElegantElevation::Flat);
    m_card->setRadius(6);
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(0);
    column->addWidget(new GlyphBox(icon, m_card), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *heading = new ElegantLabel(title, m_card);
    heading->setObjectName(QStringLiteral("emptyStateTitle"));
    heading->setStyle(TextStyle { 18, 600, 0.2, 1.4, {} });
    heading->setColorFunction([] { return AppTheme::txtPrimary(); });
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (message) {
        column->addSpacing(8);
        auto *body = new ElegantLabel(*message, m_card);
        body->setObjectName(QStringLiteral("emptyStateMessage"));
        body->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
        body->setColorFunction([] { return AppTheme::txtSecondary(); });
        body->setAlignment(Qt::AlignHCenter);
        body->setWordWrap(true);
        column->addWidget(body);
        column->addSpacing(16);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
}
