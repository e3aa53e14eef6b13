#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

enum class ToastVariant { Success, Error, Info, Warning };

struct ToastAction
{
    QString label;
    std::function<void()> run;
};

struct Toast
{
    QString title;
    std::optional<QString> message;
    ToastVariant variant = ToastVariant::Success;
    std::chrono::milliseconds duration { 4000 };
    QList<ToastAction> actions;
};

// A short message at the bottom of the window with at most one action
// ("Undo", "Retry") and its own time.
struct SnackBarOptions
{
    // The one action beside the message; none: the message alone.
    QString actionLabel;
    std::function<void()> onAction;
    ToastVariant variant = ToastVariant::Info;
    std::chrono::milliseconds duration { 4000 };
};

// The snack bar as the toast column draws it: the message as the title, the
// action (if any) run at most once however often it is pressed while the
// bar leaves.
Toast snackBarToast(const QString &message, SnackBarOptions options);

// The server said the account belongs to the other edition.
struct BrandMismatchNotice
{
    QString registrationBrand;
    QString message;
};

// Where core code sends what the user must be told: toasts and the
// brand-mismatch dialog. The kit installs the real toast queue and dialog host;
// tests install a recording sink. With none installed (start-up, shutdown)
// notices are dropped, as they are while no window is mounted.
class NoticeSink
{
public:
    virtual ~NoticeSink() = default;

    virtual void showToast(const Toast &toast) = 0;
    virtual void showBrandMismatchDialog(const BrandMismatchNotice &notice) = 0;
    // Drawn on the toast column unless the sink has a bar of its own.
    virtual void showSnackBar(const QString &message, const SnackBarOptions &options)
    {
        showToast(snackBarToast(message, options));
    }

    static NoticeSink *current();
    static void install(NoticeSink *sink);
    // A plain toast through the installed sink; dropped without one.
    static void toast(ToastVariant variant, const QString &title, std::optional<QString> message = std::nullopt);
};
