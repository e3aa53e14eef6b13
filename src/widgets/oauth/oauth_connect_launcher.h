#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class DioClient;
class QWidget;

// What a card or step asks to connect: a provider key and, for the Meta and
// Google products, the product word.
struct OAuthConnectTarget
{
    QString provider;
    std::optional<QString> product;

    bool operator==(const OAuthConnectTarget &) const = default;
};

enum class InPlaceConnectResult { success, cancelled, failed };

enum class OAuthAssetPickerOutcome { notShown, attached, skipped };

struct OAuthAssetPickerResult
{
    OAuthAssetPickerOutcome outcome = OAuthAssetPickerOutcome::notShown;
    qint64 attached = 0;
    qint64 attachedWithoutToken = 0; // attached, but the service has no page token yet

    bool operator==(const OAuthAssetPickerResult &) const = default;
};

// The target for a provider name as cards carry it ("Instagram", " X "), or
// none for a name no connection serves.
std::optional<OAuthConnectTarget> resolveOAuthConnectTarget(const QString &raw);

// Connects in place over `http`: runs the connection flow, then offers the
// page picker when the provider's pages have to be chosen.
// onPendingSelection runs before the picker opens.
QCoro::Task<InPlaceConnectResult> runInPlaceConnect(
    QWidget *context, DioClient &http, OAuthConnectTarget target, std::function<void()> onPendingSelection = {});

// How cards connect: the widget the flow's sheets open over, and the target.
using OAuthConnector = std::function<QCoro::Task<InPlaceConnectResult>(QWidget *, OAuthConnectTarget)>;
// The in-place connect over `http`; with no client it connects nothing and
// answers failed.
OAuthConnector inPlaceConnector(DioClient *http);

// Opens the picker when the connect result asks for a page choice on a
// provider that has pages; otherwise notShown at once.
QCoro::Task<OAuthAssetPickerResult> maybePresentOAuthAssetPickerForResult(
    QWidget *context, DioClient &http, QMap<QString, QString> result);

// The picker sheet for a provider; a sheet dismissed without a choice gives
// skipped.
QCoro::Task<OAuthAssetPickerResult> presentOAuthAssetPicker(QWidget *context, DioClient &http, QString provider);
