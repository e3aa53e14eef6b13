/*
 * Builds a full page for a document that cannot be shown: a top bar with a way back, and an icon
 * with a message in the middle of the remaining space. Everything is set up once in the
 * constructor, and the two kept pointers only serve the accessors.
 */
#include "widgets/studio/studio_missing_artifact_page.h"

#include "theme/app_theme.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"

#include <QPainter>
#include <QVBoxLayout>

StudioMissingArtifactPage::StudioMissingArtifactPage(
    const QString &title, char32_t icon, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("studioMissingArtifact"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    // No onBack: the bar pops when it may, else goes to its fallback.
    m_bar = new PageTopBar(this);
    m_bar->setTitle(title);
    m_bar->setShowBack(true);
    m_bar->setFallbackRoute(QStringLiteral("/dashboard"));
    column->addWidget(m_bar);

    auto *centre = new QVBoxLayout;
    centre->setContentsMargins(24, 0, 24, 0);
    centre->setSpacing(0);
    // This stretch and the equal one after the message share the spare height, which keeps the
    // icon and the text centred vertically.
    centre->addStretch(1);
    centre->addWidget(new GlyphView(
                          icon, 40, [] { return AppTheme::txtTertiary(); }, 40, this),
        0, Qt::AlignHCenter);
    centre->addSpacing(12);
    m_message = new ElegantLabel(message, this);
    m_message->setObjectName(QStringLiteral("studioMissingMessage"));
    m_message->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    m_message->setColorFunction([] { return AppTheme::txtSecondary(); });
    // A long message breaks into lines inside the side margins of 24 instead of widening the page.
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    centre->addWidget(m_message);
    centre->addStretch(1);
    column->addLayout(centre, 1);
}

void StudioMissingArtifactPage::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not paint a background by itself, so the whole area is filled
    // here.
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
