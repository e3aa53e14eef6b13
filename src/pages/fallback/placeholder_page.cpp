/*
 * Fills a page with one large glyph and a title, centred on the theme's background. The
 * constructor builds the labels and then calls restyle(), which changeEvent() repeats on palette
 * changes so that both labels follow the theme.
 */
#include "pages/fallback/placeholder_page.h"

#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The title is used twice, for the scaffold's chrome and for the label, so it is copied and not
// moved. The glyph is a single UTF-16 unit, which rules out characters that need a surrogate pair.
PlaceholderPage::PlaceholderPage(QString title, char16_t glyph, QWidget *parent)
    : QWidget(parent)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { title, {}, std::nullopt, {}, false }))
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    m_icon = new QLabel(QString(QChar(glyph)), this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(m_icon);
    layout->addSpacing(16);
    layout->addWidget(m_title);
    layout->addStretch(1);
    restyle();
}

// Defined here because the header only forward-declares PageScaffold, and unique_ptr needs the
// complete type to delete it.
PlaceholderPage::~PlaceholderPage() = default;

// Needs both labels to exist, so the constructor calls it last.
void PlaceholderPage::restyle()
{
    m_icon->setFont(ShellLook::iconFont(100));
    QPalette iconPalette = m_icon->palette();
    iconPalette.setColor(QPalette::WindowText, ShellLook::txtSecondary());
    m_icon->setPalette(iconPalette);
    m_title->setFont(ShellLook::textFont(28, QFont::Normal));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, ShellLook::txtPrimary());
    m_title->setPalette(titlePalette);
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

void PlaceholderPage::changeEvent(QEvent *event)
{
    // The theme's own palette change comes after the re-polish, which gives
    // the labels back the colours they had: restyled on it, they keep the
    // new theme's.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
