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

    static NoticeSink *current();
    static void install(NoticeSink *sink);
    // A plain toast through the installed sink; dropped without one.
    static void toast(ToastVariant variant, const QString &title, std::optional<QString> message = std::nullopt);
};
