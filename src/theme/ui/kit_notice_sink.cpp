/*
 * Shows notices in one window: toasts go to the toast queue, and a brand mismatch becomes a modal
 * card built here. The card names the app the account belongs to and offers its store link through
 * the opener. m_brandDialog remembers the open dialog, so notices that arrive while it is up do
 * not stack.
 */
#include "theme/ui/kit_notice_sink.h"

#include "config/brand_config.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QPainter>

namespace {
// Its accent colour is looked up at each paint, so a repaint after a theme change picks up the new
// one.
class WarningGlyph : public QWidget
{
public:
    explicit WarningGlyph(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paint(p, QStringLiteral("triangle-alert"), AppTheme::accent(), QRectF(rect()));
    }
};
} // namespace

// An empty opener is replaced by the desktop's own URL handler, so m_opener can be called without
// a test.
KitNoticeSink::KitNoticeSink(UrlOpener opener, QWidget *window)
    : m_opener(opener ? std::move(opener) : UrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
    , m_window(window)
{ }

void KitNoticeSink::showToast(const Toast &toast)
{
    ToastQueue::of(m_window).show(m_window, toast);
}

void KitNoticeSink::showBrandMismatchDialog(const BrandMismatchNotice &notice)
{
    // A repeated notice is dropped while the dialog is open, even if it names another brand. Once
    // the dialog is closed, the next notice builds a new card.
    if (m_brandDialog && m_brandDialog->isOpen())
        return;
    const QString name = BrandConfig::displayNameFor(notice.registrationBrand);
    const QUrl link(BrandConfig::storeLink(notice.registrationBrand));

    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("brandMismatchCard"));
    card->setPadding(QMargins(20, 20, 20, 20));
    card->setElevation(ElegantElevation::Lifted);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets the card's height follow from its width, as the body text may wrap.
    policy.setHeightForWidth(true);
    card->setSizePolicy(policy);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new WarningGlyph(card), 0, Qt::AlignVCenter);
    auto *title = new ElegantLabel(QStringLiteral("Wrong App"), card);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyle(TextStyle { 18, 600, 0.2, 1.4, {} });
    // A function in place of a fixed colour lets the label ask for the theme's present colour.
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    titleRow->addWidget(title, 1);
    card->contentLayout()->addLayout(titleRow);
    card->contentLayout()->addSpacing(12);
    // One arg() call fills both %1 places with the name.
    auto *body = new ElegantLabel(
        QStringLiteral("Your account is registered on %1. Please download and use the %1 app to sign in.").arg(name),
        card);
    body->setObjectName(QStringLiteral("dialogBody"));
    body->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
    body->setColorFunction([] { return AppTheme::txtSecondary(); });
    card->contentLayout()->addWidget(body);
    card->contentLayout()->addSpacing(16);
    auto *row = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    row->addStretch(1);
    auto *ok = new TextActionButton(
        QStringLiteral("OK"), [card] { closeModal(card); }, card);
    ok->setObjectName(QStringLiteral("dialogDismiss"));
    row->addWidget(ok);
    row->addSpacing(12);
    // The button keeps its own copies of the opener and the link and does not capture this, so the
    // click does not depend on the sink still being there.
    UrlOpener opener = m_opener;
    auto *get = new PrimaryButton(
        QStringLiteral("Get %1").arg(name),
        [card, opener, link] {
            // The dialog is closed before the link is opened. Without a valid link the button does
            // no more than close it.
            closeModal(card);
            // Opening the store is best effort.
            if (link.isValid())
                opener(link);
        },
        card);
    get->setObjectName(QStringLiteral("dialogConfirm"));
    row->addWidget(get);
    card->contentLayout()->addLayout(row);

    // A tap outside does not close it.
    m_brandDialog = ModalHost::of(m_window).open(m_window, card, { .barrierDismissible = false });
}
