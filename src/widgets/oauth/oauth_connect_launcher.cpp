/*
 * Runs a provider's sign-in over one HTTP client and then, when the result carries
 * pendingSelection and the provider has pages, shows the page picker in a sheet. Names from cards
 * are first resolved to a provider key and product; the connect coroutine takes that pair and
 * reduces the outcome to success, cancelled or failed. The result map of the connect call is also
 * what decides whether the picker is due. The public functions are thin wrappers over coroutines
 * that keep the client as a bare pointer, so the client has to outlive the flow.
 */
#include "widgets/oauth/oauth_connect_launcher.h"

#include "services/connections/oauth_connection_service.h"
#include "theme/ui/elegant_sheets.h"
#include "utils/exception_text.h"
#include "widgets/oauth/oauth_asset_picker_sheet.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
// The comparison is case-sensitive and expects keys spelled as in the values of
// resolveOAuthConnectTarget's table: "linkedinCommunity" matches, "linkedincommunity" does not.
bool hasPages(const QString &provider)
{
    return provider == QStringLiteral("linkedin") || provider == QStringLiteral("linkedinCommunity")
        || provider == QStringLiteral("facebook");
}

QCoro::Task<InPlaceConnectResult> notConnected()
{
    qDebug().noquote() << QStringLiteral("[oauth_connect_launcher] no client to connect over");
    co_return InPlaceConnectResult::failed;
}
} // namespace

// Names are trimmed and lower-cased before the lookup, so a table key must be lower case or it can
// never be found. " Instagram " becomes "instagram" and gives facebook with product meta_facebook;
// " X " gives twitter with no product. Blank and unlisted names give nullopt.
std::optional<OAuthConnectTarget> resolveOAuthConnectTarget(const QString &raw)
{
    const QString name = raw.trimmed().toLower();
    if (name.isEmpty())
        return std::nullopt;
    static const QHash<QString, OAuthConnectTarget> table {
        { QStringLiteral("twitter"), { QStringLiteral("twitter"), std::nullopt } },
        { QStringLiteral("x"), { QStringLiteral("twitter"), std::nullopt } },
        { QStringLiteral("linkedin"), { QStringLiteral("linkedin"), std::nullopt } },
        { QStringLiteral("linkedincommunity"), { QStringLiteral("linkedinCommunity"), std::nullopt } },
        { QStringLiteral("linkedin community"), { QStringLiteral("linkedinCommunity"), std::nullopt } },
        { QStringLiteral("facebook"), { QStringLiteral("facebook"), std::nullopt } },
        { QStringLiteral("meta"), { QStringLiteral("facebook"), std::nullopt } },
        { QStringLiteral("reddit"), { QStringLiteral("reddit"), std::nullopt } },
        { QStringLiteral("snapchat"), { QStringLiteral("snapchat"), std::nullopt } },
        { QStringLiteral("google"), { QStringLiteral("google"), std::nullopt } },
        { QStringLiteral("whatsapp"), { QStringLiteral("facebook"), QStringLiteral("meta_whatsapp") } },
        { QStringLiteral("instagram"), { QStringLiteral("facebook"), QStringLiteral("meta_facebook") } },
        { QStringLiteral("youtube"), { QStringLiteral("google"), QStringLiteral("google_youtube") } },
    };
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

QCoro::Task<InPlaceConnectResult> connectInPlace(
    QWidget *context, DioClient *http, OAuthConnectTarget target, std::function<void()> onPendingSelection)
{
    // Watches the widget across the awaits below, during which it may be destroyed.
    QPointer<QWidget> mounted(context);
    std::exception_ptr failure;
    try {
        const OAuthConnectionService oauth(*http);
        const OAuthConnectionService::ConnectResult result = co_await oauth.connect(target.provider, target.product);
        // A result without a status reads as an empty string and so counts as failed.
        if (result.value(QStringLiteral("status")) != QStringLiteral("success"))
            co_return InPlaceConnectResult::failed;
        // Decided on the flag alone, before the provider is checked for pages: a google result
        // with the flag set runs the callback but opens no picker.
        if (result.value(QStringLiteral("pendingSelection")) == QStringLiteral("true") && onPendingSelection)
            onPendingSelection();
        // With the widget gone there is nothing to open the picker over, but the account is
        // connected by now, so the answer stays success.
        if (mounted) {
            // The picker's outcome does not change the answer.
            QCoro::Task<OAuthAssetPickerResult> picking
                = maybePresentOAuthAssetPickerForResult(mounted.data(), *http, result);
            const OAuthAssetPickerResult picked = co_await std::move(picking);
            Q_UNUSED(picked);
        }
        co_return InPlaceConnectResult::success;
    } catch (const OAuthConnectCanceled &) {
        co_return InPlaceConnectResult::cancelled;
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancel can also arrive as another exception type, so the text is searched for either
    // marker (case-sensitive) before the error is logged and reported as failed.
    const QString text = exceptionText(failure);
    if (text.contains(QStringLiteral("CANCELED")) || text.contains(QStringLiteral("cancelled")))
        co_return InPlaceConnectResult::cancelled;
    qDebug().noquote() << QStringLiteral("[oauth_connect_launcher] connect failed: ") + text;
    co_return InPlaceConnectResult::failed;
}

QCoro::Task<OAuthAssetPickerResult> presentPicker(QWidget *context, DioClient *http, QString provider)
{
    auto *body = new OAuthAssetPickerBody(*http, provider);
    QPointer<OAuthAssetPickerBody> guard(body);
    ElegantSheetOptions options;
    options.scrollable = true;
    // The guarded pointer keeps this check valid if the body is deleted first; closing is then
    // allowed. While the body lives, it refuses during an attach.
    options.canClose = [guard] { return !guard || guard->canClose(); };
    ModalOverlay *overlay = openElegantSheet(context, body, std::move(options));
    if (!overlay) {
        delete guard->window();
        // With no overlay there is no result to wait for, so the answer is skipped with zero
        // counts.
        co_return OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 };
    }
    QPointer<ModalOverlay> open(overlay);
    // Suspends until the sheet has its result; decode() then turns the value, or the lack of one,
    // into a picker result.
    const std::optional<QVariant> value = co_await ModalHost::result(open);
    co_return OAuthAssetPickerBody::decode(value);
}

QCoro::Task<OAuthAssetPickerResult> presentPickerIfAsked(
    QWidget *context, DioClient *http, QMap<QString, QString> result)
{
    const QString provider = result.value(QStringLiteral("provider"));
    // Both conditions must hold. The default result has the outcome notShown, which lets a caller
    // tell "no picker was due" from a picker the user skipped.
    if (result.value(QStringLiteral("pendingSelection")) != QStringLiteral("true") || !hasPages(provider))
        co_return OAuthAssetPickerResult {};
    QCoro::Task<OAuthAssetPickerResult> picking = presentPicker(context, http, provider);
    OAuthAssetPickerResult picked = co_await std::move(picking);
    co_return picked;
}

} // namespace

QCoro::Task<InPlaceConnectResult> runInPlaceConnect(
    QWidget *context, DioClient &http, OAuthConnectTarget target, std::function<void()> onPendingSelection)
{
    return connectInPlace(context, &http, std::move(target), std::move(onPendingSelection));
}

OAuthConnector inPlaceConnector(DioClient *http)
{
    // The lambda is not itself a coroutine: it passes the pointer on by value and returns the
    // task, so a running connect does not depend on the closure and the connector may be destroyed
    // meanwhile.
    return [http](QWidget *context, OAuthConnectTarget target) -> QCoro::Task<InPlaceConnectResult> {
        if (http)
            return runInPlaceConnect(context, *http, std::move(target));
        return notConnected();
    };
}

QCoro::Task<OAuthAssetPickerResult> maybePresentOAuthAssetPickerForResult(
    QWidget *context, DioClient &http, QMap<QString, QString> result)
{
    return presentPickerIfAsked(context, &http, std::move(result));
}

QCoro::Task<OAuthAssetPickerResult> presentOAuthAssetPicker(QWidget *context, DioClient &http, QString provider)
{
    return presentPicker(context, &http, std::move(provider));
}
