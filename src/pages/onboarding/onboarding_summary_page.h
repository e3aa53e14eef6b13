#pragma once

#include "models/onboarding/onboarding_summary.h"
#include "repositories/onboarding_repository.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The last screen of the first onboarding at "/onboarding/summary": how the
// setup went (badges and the step list), the user's supporter card with its
// QR code and link when the server has made one, and the way home. A first
// answer without a supporter card is read once more 4 s later.
class OnboardingSummaryPage : public QWidget
{
    Q_OBJECT
public:
    enum class BadgeTone { success, warning, error, neutral };
    enum class View { loading, error, content };

    struct Badge
    {
        QString label;
        BadgeTone tone;
        bool operator==(const Badge &) const = default;
    };

    static constexpr std::chrono::milliseconds kCardRetryDelay { 4000 };
    // A QR text longer than this is not decoded: it cannot be a QR image.
    static constexpr qsizetype kMaxQrTextBytes = 1024 * 1024;

    explicit OnboardingSummaryPage(OnboardingRepository repository = OnboardingRepository(),
        std::chrono::milliseconds cardRetryDelay = kCardRetryDelay, QWidget *parent = nullptr);

    // Rate, steps and (when known) duration, in that order.
    static QList<Badge> badgesFor(const OnboardingSummary &summary);
    // "Done", "Failed", "Skipped" or "Pending".
    static QString statusLabel(OnboardingStepState state);
    // The image in a data URL or bare base64; null when it does not decode.
    static QImage decodeQr(const QString &qrCodeDataUrl);

    View view() const { return m_view; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<OnboardingSummary> &summary() const { return m_summary; }
    int fetchCount() const { return m_fetches; }

    void retry();
    void copyLink();
    void continueHome();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> fetchSummary(bool isRetry);
    QCoro::Task<void> navigateHome();
    void rebuild();
    QWidget *buildContent();
    QWidget *buildError();

    OnboardingRepository m_repository;
    std::chrono::milliseconds m_cardRetryDelay;
    View m_view = View::loading;
    std::optional<OnboardingSummary> m_summary;
    std::optional<QString> m_error;
    int m_fetches = 0;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QPointer<QWidget> m_shown;
};
