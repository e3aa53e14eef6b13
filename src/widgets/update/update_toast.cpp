/*
 * Offers a found update in a toast and builds the card shown inside it. The observer listens to
 * the update service, and offer() checks the update, prepares its texts and gives the toast a
 * builder for the card. The card knows nothing of the service: it only calls the two callbacks it
 * was given. Install starts the download and closes the toast, while Later and the close control
 * just close it. The last offered version is remembered, so repeated signals for it stay silent.
 */
#include "widgets/update/update_toast.h"

#include "services/update/update_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

QString updateToastTitle(const QString &version)
{
    return QStringLiteral("Dunmir Tavo ") + version + QStringLiteral(" is ready");
}

// Lengths are in UTF-16 units: 120 pass unchanged, while 121 become 117 plus the three dots, again
// 120.
std::optional<QString> updateToastMessage(const std::optional<QString> &notes)
{
    if (!notes)
        return std::nullopt;
    const QString text = notes->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() <= 120)
        return text;
    qsizetype cut = 117;
    // A high surrogate as the last kept unit would lose its other half, so the cut moves back to
    // 116 and the result is 119 units long. Reading at this index is in range because the text is
    // longer than 120 here.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

namespace {
// The accent circle holding the monogram.
class MonogramBadge : public QWidget
{
public:
    explicit MonogramBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ShellLook::withOpacity(ShellLook::accent(), 0.12));
        painter.drawEllipse(rect());
        // An offset of 8 centres the 16 px icon in the 32 px circle.
        painter.drawPixmap(8, 8,
            ShellLook::svgIcon(
                QStringLiteral("assets/dunmir/monogram.svg"), 16, ShellLook::accent(), devicePixelRatioF()));
    }
};
} // namespace

// Both callbacks are called without a check, so they must not be empty. onDismiss serves two
// controls, the close glyph and "Later".
UpdateToastCard::UpdateToastCard(const QString &title, const std::optional<QString> &message,
    std::function<void()> onInstall, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("updateToastCard"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantCard(this);
    card->setElevation(ElegantElevation::Lifted);
    card->setRadius(12);
    card->setPadding(QMargins(16, 14, 12, 14));
    outer->addWidget(card);

    auto *column = card->contentLayout();
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new MonogramBadge(card), 0, Qt::AlignTop);
    m_title = new ElegantLabel(title, card);
    m_title->setObjectName(QStringLiteral("updateToastTitle"));
    m_title->setStyle(TextStyle { 16, 600, 0, 1.3, {} });
    m_title->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_title->setMaxLines(2);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    auto *close = new ChromeIconButton(card);
    close->setObjectName(QStringLiteral("updateToastClose"));
    close->setGlyph(ShellLook::Glyph::Close);
    close->setBoxSize(24);
    close->setIconSize(14);
    connect(close, &ChromeIconButton::clicked, card, [onDismiss] { onDismiss(); });
    row->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(row);

    // Without a message no label or row is made, and messageLabel() returns null.
    if (message) {
        m_message = new ElegantLabel(*message, card);
        m_message->setObjectName(QStringLiteral("updateToastMessage"));
        m_message->setStyle(TextStyle { 14, 300, 0, 1.45, {} });
        m_message->setColorFunction([] { return AppTheme::txtSecondary(); });
        // Under the title, clear of the badge.
        auto *indent = new QHBoxLayout;
        indent->setContentsMargins(0, 0, 0, 0);
        // 44 is the 32 px badge plus the 12 px row spacing, which lines the notes up with the
        // title. The margin of the action row below uses the same sum, so a change to the badge or
        // spacing has to reach both.
        indent->addSpacing(44);
        indent->addWidget(m_message, 1);
        column->addLayout(indent);
    }

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(44, 2, 0, 0);
    actions->setSpacing(8);
    m_install = new PrimaryButton(
        QStringLiteral("Install"), [onInstall] { onInstall(); }, card);
    m_install->setObjectName(QStringLiteral("updateToastInstall"));
    m_install->setHeight(36);
    m_install->setPadding(QMargins(18, 8, 18, 8));
    actions->addWidget(m_install);
    m_later = new TextActionButton(
        QStringLiteral("Later"), [onDismiss] { onDismiss(); }, card);
    m_later->setObjectName(QStringLiteral("updateToastLater"));
    actions->addWidget(m_later);
    actions->addStretch(1);
    column->addLayout(actions);
}

// The title and notes wrap, so the height depends on the width; the layout works it out through
// the nested card.
int UpdateToastCard::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

// The observer is a child of the context and goes away with it. Two routes lead to offer(), the
// signal and the queued call, and its version check keeps them from showing the same update twice.
UpdateToastObserver::UpdateToastObserver(QWidget *context, UpdateService *service)
    : QObject(context)
    , m_context(context)
    , m_service(service ? service : &UpdateService::instance())
{
    connect(m_service, &UpdateService::availableUpdateChanged, this, &UpdateToastObserver::offer);
    // An update found before the shell was built is offered once it shows.
    QTimer::singleShot(0, this, &UpdateToastObserver::offer);
}

void UpdateToastObserver::offer()
{
    if (!m_service || !m_context)
        return;
    const std::optional<UpdateInfo> update = m_service->availableUpdate();
    // An update without a descriptor is passed over before its version is recorded, so it can
    // still be offered if a later signal brings the descriptor.
    if (!update || !update->descriptor || update->version == m_lastToastedVersion)
        return;
    // Only the latest version is kept: after 1.1 and then 1.2, a return to 1.1 would be offered
    // again.
    m_lastToastedVersion = update->version;

    const QString title = updateToastTitle(update->version);
    const std::optional<QString> message = updateToastMessage(update->notes);
    QPointer<UpdateService> updates = m_service;
    ToastOptions options;
    options.message = message;
    options.variant = ToastVariant::Info;
    options.duration = 12s;
    // The builder captures copies and not the observer, so it doesn't depend on the observer's
    // lifetime. The toast supplies close when it calls the builder.
    options.builder = [title, message, updates](std::function<void()> close) -> QWidget * {
        return new UpdateToastCard(
            title, message,
            [updates, close] {
                // The service may be gone by the time of the click; the toast closes either way.
                if (updates)
                    detachTask(updates->startDownloadAndPrepare(), updates, "downloading the update");
                close();
            },
            close);
    };
    showToast(m_context, title, std::move(options));
}
