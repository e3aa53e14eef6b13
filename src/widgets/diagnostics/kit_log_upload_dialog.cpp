/*
 * Shows a spinner card in a modal overlay and tells a dismissal by the user apart from a close by
 * the program. show() opens the overlay and listens for its end; close() sets m_closing before
 * finishing it, and the listener calls onDismissed only while that flag is unset.
 */
#include "widgets/diagnostics/kit_log_upload_dialog.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"

#include <QVBoxLayout>

KitLogUploadDialog::KitLogUploadDialog(QWidget *context)
    : m_context(context)
{ }

KitLogUploadDialog::~KitLogUploadDialog()
{
    // An upload whose page went away ends without a toast; its spinner must
    // not stay over the window as if it were still running.
    close();
}

void KitLogUploadDialog::show(std::function<void()> onDismissed)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("logUploadDialog"));
    card->setPadding(QMargins(24, 24, 24, 22));
    card->setElevation(ElegantElevation::Lifted);
    card->setRadius(6);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(0);
    column->addWidget(new CircularLoader(card), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *title = new ElegantLabel(QStringLiteral("Uploading logs…"), card);
    title->setObjectName(QStringLiteral("logUploadTitle"));
    title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(500));
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(6);
    auto *hint = new ElegantLabel(QStringLiteral("Tap back to cancel"), card);
    hint->setObjectName(QStringLiteral("logUploadHint"));
    hint->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    hint->setColorFunction([] { return AppTheme::txtTertiary(); });
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);

    // Cleared on each show, so a flag left by an earlier close() can't silence this dismissal.
    m_closing = false;
    m_overlay = ModalHost::of(m_context).open(m_context, card, { .barrierDismissible = true, .maxWidth = 300 });
    // Without an overlay nothing is connected, and onDismissed is never called.
    if (!m_overlay)
        return;
    QObject::connect(m_overlay, &ModalOverlay::finished, m_overlay,
        [this, onDismissed = std::move(onDismissed)](const std::optional<QVariant> &) {
            if (!m_closing && onDismissed)
                onDismissed();
        });
}

void KitLogUploadDialog::close()
{
    // After a tap outside, the overlay is no longer open, so a later close() does nothing. Calling
    // it before show() or twice is fine too.
    if (!m_overlay || !m_overlay->isOpen())
        return;
    // Must be set before finish(), since the finished handler reads it.
    m_closing = true;
    m_overlay->finish();
}
