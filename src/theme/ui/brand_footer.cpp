/*
 * Lays out a centred row of a small flag and one line of text, with the app version below it. The
 * edition and the version are both read once, in the constructor: the edition picks flag and
 * wording together, and the version label is created only when the version string is not empty.
 * m_version therefore stays null on a footer without a version, which versionText() has to allow
 * for.
 */
#include "theme/ui/brand_footer.h"

#include "config/brand_config.h"
#include "services/app_version.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"

#include <QBoxLayout>
#include <QPainter>

namespace {
class FlagIcon : public QWidget
{
public:
    FlagIcon(QString asset, QWidget *parent)
        : QWidget(parent)
        , m_asset(std::move(asset))
    {
        setObjectName(QStringLiteral("brandFooterFlag"));
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The icon is asked for at the widget's current pixel ratio on each paint, then drawn into
        // a 16 by 16 logical rectangle whatever its own pixel size.
        const QPixmap flag = ShellLook::svgIcon(m_asset, 16, QColor(), devicePixelRatioF());
        painter.drawPixmap(QRect(0, 0, 16, 16), flag);
    }

private:
    QString m_asset;
};
} // namespace

BrandFooter::BrandFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("brandFooter"));
    const bool productEdition = BrandConfig::brand() == QLatin1String("velmorin");
    m_flagAsset
        = productEdition ? QStringLiteral("assets/icons/flag-india.svg") : QStringLiteral("assets/icons/flag-usa.svg");

    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // Equal stretches at both ends keep the flag and the text together in the middle.
    row->addStretch(1);
    row->addWidget(new FlagIcon(m_flagAsset, this), 0, Qt::AlignVCenter);
    m_line = new ElegantLabel(productEdition ? QStringLiteral("Designed and Built in India")
                                             : QStringLiteral("Designed and Built in the USA"),
        this);
    m_line->setObjectName(QStringLiteral("brandFooterLine"));
    m_line->setWordWrap(false);
    m_line->setStyle(TextStyle { 11, 300, 0.3, 1.4, {} });
    m_line->setColorFunction([] { return AppTheme::txtTertiary(); });
    row->addWidget(m_line, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);

    const QString version = AppVersion::displayString();
    if (!version.isEmpty()) {
        column->addSpacing(4);
        m_version = new ElegantLabel(version, this);
        m_version->setObjectName(QStringLiteral("brandFooterVersion"));
        m_version->setWordWrap(false);
        m_version->setStyle(TextStyle { 10, 300, 0.4, 1.4, {} });
        // The tertiary colour of the line above at 0.6 opacity, so the version reads fainter.
        m_version->setColorFunction([] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.6); });
        column->addWidget(m_version, 0, Qt::AlignHCenter);
    }
}

QString BrandFooter::lineText() const
{
    return m_line->text();
}

QString BrandFooter::versionText() const
{
    return m_version ? m_version->text() : QString();
}
