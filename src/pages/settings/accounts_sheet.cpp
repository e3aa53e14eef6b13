/*
 * Builds the side panel that lists one product's connected accounts, and runs each row's actions.
 * The page hands the panel a fixed list; each row then fetches its own stream settings, and
 * redraws its note and buttons from those and a few flags. A row syncs and reconnects by itself,
 * but goes back to the page through closures for the settings page, for disconnecting and for
 * reloading the page's snapshot. The work runs in detached coroutines, so code that resumes after
 * a wait checks a QPointer before it touches the row or the page again.
 */
#include "pages/settings/accounts_connections_page.h"
#include "pages/settings/accounts_parts.h"
#include "pages/settings/connector_icon.h"
#include "services/connections/connection_settings_service.h"
#include "services/connections/connector_setup_service.h"
#include "services/navigator.h"
#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/tracking_surfaces.h"
#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/oauth/x_link_hijack_guard.h"

#include <QCoroSignal>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

using namespace accountparts;

// The button is also the context object of the connection, so onTap is dropped with the button and
// cannot run after it. A closure that captures the row's this relies on the button being a child
// of that row.
ChromeIconButton *accountparts::actionButton(
    char16_t glyph, const QString &tip, std::function<QColor()> color, std::function<void()> onTap)
{
    auto *button = new ChromeIconButton;
    button->setGlyph(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIconColor(std::move(color));
    button->setBoxSize(34);
    button->setIconSize(18);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(onTap));
    return button;
}

// Any exception becomes false, so callers need no try block of their own. The id is taken by value
// because the coroutine may still need it after the caller has returned; http is only a pointer,
// so it must not be null and must outlive the wait.
QCoro::Task<bool> accountparts::startSync(DioClient *http, QString connectionId)
{
    try {
        const ConnectorSetupService setup(*http);
        co_await setup.syncNow(std::move(connectionId));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

void accountparts::toastSync(const PageContext &context, bool started)
{
    if (started)
        context.toast(ToastVariant::Success, QStringLiteral("I'm pulling the latest now"));
    else
        context.toast(ToastVariant::Error, QStringLiteral("I couldn't kick off a sync"),
            QStringLiteral("Please try again in a moment."));
}

namespace {

// One connected account in the accounts panel: its stream's state, and its
// sync, reconnect, watch settings and disconnect. Work that ends after the
// panel closed changes nothing (the QPointer guards).
class AccountRow : public QWidget
{
public:
    // What a row cannot do alone, supplied by the page. The row calls these without checking them,
    // so each one it uses must be set.
    struct Actions
    {
        std::function<QCoro::Task<OAuthConnectionService::ConnectResult>(QString, std::optional<QString>)> connect;
        std::function<void()> openSettings;
        std::function<void()> disconnect;
        // Called after a successful reconnect only, not after a sync.
        std::function<void()> changed;
    };

    AccountRow(const PageContext &context, ProductConnectionAccount account, Actions actions)
        : m_context(context)
        , m_account(std::move(account))
        , m_actions(std::move(actions))
    {
        setObjectName(QStringLiteral("account:") + m_account.id);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(6);
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *first = new QHBoxLayout;
        // The title falls back to the provider's id when the account has no label.
        const QString name = m_account.accountLabel.value_or(m_account.providerAccountId);
        auto *title = kit::text(TextRole::BodyLarge, name, {}, 600);
        title->setObjectName(QStringLiteral("accountName"));
        first->addWidget(title);
        m_chip = new ElegantToneChip(QStringLiteral("Sync paused"), ElegantTone::Warning);
        m_chip->setObjectName(QStringLiteral("syncPausedChip"));
        m_chip->hide();
        first->addWidget(m_chip);
        first->addStretch(1);
        texts->addLayout(first);
        // The id gets its own line only when it adds something. With label "Acme" and id "123"
        // both show; with no label, or a label equal to the id, the title already says it.
        if (m_account.accountLabel && *m_account.accountLabel != m_account.providerAccountId) {
            auto *id
                = kit::text(TextRole::BodySmall, m_account.providerAccountId, [] { return AppTheme::txtSecondary(); });
            id->setObjectName(QStringLiteral("providerAccountId"));
            texts->addWidget(id);
        }
        m_note = kit::text(TextRole::BodySmall, QString(), [] { return AppTheme::txtSecondary(); });
        m_note->setObjectName(QStringLiteral("accountNote"));
        m_note->setWordWrap(true);
        m_note->hide();
        texts->addWidget(m_note);
        line->addLayout(texts, 1);
        auto *gear = actionButton(kGearGlyph, QStringLiteral("How I watch this account"), &AppTheme::txtSecondary,
            [this] { m_actions.openSettings(); });
        gear->setObjectName(QStringLiteral("accountSettings"));
        line->addWidget(gear, 0, Qt::AlignTop);
        auto *remove = actionButton(kDisconnectGlyph, QStringLiteral("Disconnect this account"), &AppTheme::error,
            [this] { m_actions.disconnect(); });
        remove->setObjectName(QStringLiteral("disconnectAccount"));
        line->addWidget(remove, 0, Qt::AlignTop);
        column->addLayout(line);
        // Left empty here; redraw() fills it once the stream is known.
        m_buttons = new QHBoxLayout;
        m_buttons->setSpacing(8);
        column->addLayout(m_buttons);
        // Must stay last: the coroutine starts running inside this call, and the redraw() it ends
        // in uses the chip, the note and the button row.
        detachTask(loadStream(), this, "loading an account's stream");
    }

    bool loading() const { return m_loading; }

private:
    // False while no stream is held, so an account whose stream is still loading or could not be
    // read is not shown as paused.
    bool failed() const { return m_stream && m_stream->status == QLatin1String("FAILED"); }

    QCoro::Task<void> loadStream()
    {
        QPointer<AccountRow> self(this);
        std::optional<ConnectionStreamSettings> stream;
        try {
            ConnectionSettingsService settings(m_context.http);
            stream = co_await settings.fetchByConnectionId(m_account.id);
        } catch (...) {
            // A failed read ends up like an account without a stream: the row stays, with its
            // settings and disconnect buttons, but offers no sync or reconnect.
            stream.reset();
        }
        if (!self)
            co_return;
        // Both members are set before redraw(), which reads them to decide which buttons to build.
        m_stream = std::move(stream);
        m_loading = false;
        redraw();
    }

    QCoro::Task<void> syncNow()
    {
        // Sync and reconnect exclude each other. The disabled buttons show the same rule, but this
        // check is what holds it, and a refused call ends silently.
        if (m_syncing || m_reconnecting)
            co_return;
        QPointer<AccountRow> self(this);
        m_syncing = true;
        redraw();
        const bool done = co_await startSync(&m_context.http, m_account.id);
        if (!self)
            co_return;
        m_syncing = false;
        // Set on success and not cleared by a later failure, so the note about fresh data stays
        // for as long as the row lives.
        if (done)
            m_synced = true;
        toastSync(m_context, done);
        redraw();
    }

    QCoro::Task<void> reconnect()
    {
        // The stream is required because its provider is what gets connected again.
        if (m_reconnecting || m_syncing || !m_stream)
            co_return;
        QPointer<AccountRow> self(this);
        m_reconnecting = true;
        redraw();
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        const auto canceled = [](const QString &text) {
            // The case matters: "CANCELED" and "user cancelled login" match, "Canceled" does not.
            // A match means the user backed out, which gets no error toast.
            return text.contains(QLatin1String("CANCELED")) || text.contains(QLatin1String("cancelled"));
        };
        // Stays empty if connect throws. The outcome is handled after the try block, so that the
        // check on the row comes first, whichever way the call ended.
        std::optional<OAuthConnectionService::ConnectResult> result;
        QString failure;
        try {
            result = co_await m_actions.connect(m_stream->provider, std::nullopt);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            // This text matches neither spelling of a cancellation, so an unknown exception does
            // lead to the error toast.
            failure = QStringLiteral("failed");
        }
        if (!self)
            co_return;
        // Cleared before the outcome is looked at, so that each path below leaves the buttons
        // usable again.
        m_reconnecting = false;
        redraw();
        if (!result) {
            if (!canceled(failure))
                m_context.toast(ToastVariant::Error, QStringLiteral("Reconnect didn't complete"),
                    QStringLiteral("Please try again."));
            co_return;
        }
        if (result->value(QStringLiteral("status")) == QLatin1String("success")) {
            // A reconnect of a provider with Pages may come back asking which
            // of them to add, as a first connect does.
            co_await maybePresentOAuthAssetPickerForResult(this, m_context.http, *result);
            if (!self)
                co_return;
            m_context.toast(ToastVariant::Success, QStringLiteral("Back online"));
            // Takes the buttons away until the new stream arrives. The old stream is still held,
            // so the chip and the note keep their last state until loadStream() replaces it.
            m_loading = true;
            redraw();
            detachTask(loadStream(), this, "loading an account's stream");
            m_actions.changed();
            co_return;
        }
        // Reached when connect returned normally but with a status other than "success"; here the
        // toast carries the result's own message.
        const QString message = result->value(QStringLiteral("message"));
        if (!canceled(message))
            m_context.toast(ToastVariant::Error, QStringLiteral("Reconnect didn't complete"), message);
    }

    // Derives the chip, the note and the buttons from the current members, so it has to be called
    // after each change to the stream or the flags. The buttons are built anew each time, so no
    // pointer to one should be kept.
    void redraw()
    {
        m_chip->setVisible(failed());
        // A failed stream takes precedence: after a successful sync on a stream still marked
        // FAILED, the note asks for access again instead of reporting fresh data.
        if (failed()) {
            m_note->setText(
                QStringLiteral("Re-grant access so I can keep watching for you. I'll pick up where I left off."));
        } else if (m_synced) {
            m_note->setText(QStringLiteral("Pulled fresh just now"));
        }
        m_note->setVisible(failed() || m_synced);
        // takeAt() hands over the layout item, and deleting that item does not delete its widget,
        // so the two are disposed of separately. The loop ends when the layout returns null.
        while (QLayoutItem *item = m_buttons->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Out of sight at once; a press being handled may still be
                // inside it.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        if (m_loading || !m_stream)
            return;
        const QString syncLabel = m_syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync now");
        auto sync = [this] { detachTask(syncNow(), this, "syncing an account"); };
        // A failed stream gets two buttons of equal stretch, with reconnect as the primary one.
        // Both are disabled while either action runs.
        if (failed()) {
            auto *again = new PrimaryButton(m_reconnecting ? QStringLiteral("Opening…") : QStringLiteral("Reconnect"),
                [this] { detachTask(reconnect(), this, "reconnecting an account"); });
            again->setObjectName(QStringLiteral("reconnectAccount"));
            again->setEnabled(!m_reconnecting && !m_syncing);
            m_buttons->addWidget(again, 1);
            again->show();
            auto *button = new CleanButton(syncLabel, CleanButtonVariant::Outline, sync);
            button->setObjectName(QStringLiteral("syncAccount"));
            button->setEnabled(!m_syncing && !m_reconnecting);
            m_buttons->addWidget(button, 1);
            button->show();
            return;
        }
        auto *button = new PrimaryButton(syncLabel, sync);
        button->setObjectName(QStringLiteral("syncAccount"));
        // Reconnect is offered only for a failed stream, so only the sync flag counts here;
        // syncNow() still checks both.
        button->setEnabled(!m_syncing);
        m_buttons->addWidget(button, 1);
        // Shown now, not on the next turn of the event loop, so the line
        // reads its new state at once.
        button->show();
    }

    // Held by reference, so the context must outlive the row.
    const PageContext &m_context;
    ProductConnectionAccount m_account;
    Actions m_actions;
    // Empty both during the first load and after a failed one; m_loading tells the two apart.
    std::optional<ConnectionStreamSettings> m_stream;
    // Starts true because the constructor starts the first load itself.
    bool m_loading = true;
    bool m_syncing = false;
    bool m_reconnecting = false;
    bool m_synced = false;
    ElegantToneChip *m_chip = nullptr;
    ElegantLabel *m_note = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace

// The list is not refreshed while the panel is open. A reload changes the page's snapshot, while
// the rows keep the copies they were given.
void AccountsConnectionsPage::showAccountsSheet(
    const QString &provider, const QString &product, const QString &title, QList<ProductConnectionAccount> accounts)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("accountsSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const qsizetype n = accounts.size();
    // One account reads "1 connected account"; any other count takes the plural, such as "3
    // connected accounts".
    column->addWidget(kit::text(TextRole::BodyMedium,
        n == 1 ? QStringLiteral("1 connected account") : QString::number(n) + QStringLiteral(" connected accounts"),
        [] { return AppTheme::txtSecondary(); }));
    // The closures below hold this guarded pointer instead of this, so a press does nothing to a
    // page that is already gone.
    QPointer<AccountsConnectionsPage> self(this);
    for (qsizetype i = 0; i < n; ++i) {
        const ProductConnectionAccount &account = accounts.at(i);
        AccountRow::Actions actions;
        actions.connect = m_sources.connect;
        // The connection id alone selects the settings, so provider and product stay empty; false
        // marks this as a later visit, not the first set-up.
        actions.openSettings = [self, content, title, id = account.id] {
            closeModal(content);
            if (self && self->m_context.navigator)
                self->m_context.navigator->push(watchLocation(title, std::nullopt, std::nullopt, id, false));
        };
        // The panel is left open here; disconnectAccount() closes it once the user has agreed.
        actions.disconnect = [self, content, account] {
            if (self)
                detachTask(self->disconnectAccount(account, content), self, "disconnecting an account");
        };
        actions.changed = [self] {
            if (self)
                self->m_snapshot->reload();
        };
        column->addWidget(new AccountRow(m_context, account, std::move(actions)));
        // Dividers go between rows only: three accounts get two.
        if (i + 1 < n)
            column->addWidget(new ElegantDivider);
    }
    auto *another
        = new TextActionButton(QStringLiteral("+ Connect another account"), [self, content, provider, product] {
              closeModal(content);
              if (self)
                  detachTask(self->connectEntry(provider, product), self, "connecting another account");
          });
    another->setObjectName(QStringLiteral("connectAnotherAccount"));
    another->setTextStyleColor([] { return AppTheme::accent(); });
    column->addWidget(another, 0, Qt::AlignLeft);
    column->addStretch(1);
    ElegantSidePanelOptions options;
    options.title = title;
    openElegantSidePanel(this, content, options);
}

// The account is taken by value, since closing the panel may destroy the row it came from while
// this coroutine still needs the id.
QCoro::Task<void> AccountsConnectionsPage::disconnectAccount(ProductConnectionAccount account, QWidget *sheet)
{
    QPointer<AccountsConnectionsPage> self(this);
    // The panel may be closed while the question is open, so it is guarded apart from the page.
    QPointer<QWidget> panel(sheet);
    const QString title
        = QStringLiteral("Disconnect ") + account.accountLabel.value_or(account.providerAccountId) + u'?';
    const QString body = QStringLiteral(
        "This will remove just this one account. Other connected accounts on this product stay active.");
    const QString confirmLabel = QStringLiteral("Disconnect");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    // Declining ends here with the panel still open and nothing sent.
    if (!self || !agreed)
        co_return;
    // Closed before the request, so the outcome shows on the page: a reload on success, a toast on
    // failure.
    if (panel)
        closeModal(panel);
    bool done = false;
    try {
        const OAuthConnectionService oauth(m_context.http);
        done = co_await oauth.disconnectConnection(account.id);
    } catch (...) {
        // An exception counts the same as the service answering false.
        done = false;
    }
    if (!self)
        co_return;
    if (done)
        m_snapshot->reload();
    else
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not disconnect that account. Try again."));
}
