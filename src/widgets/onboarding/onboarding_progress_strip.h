#pragma once

#include "models/onboarding/walker_records.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class ElegantLabel;
class OnboardingWalkerApi;
class QVariantAnimation;

struct OnboardingProgressParams
{
    // The client of the strip's own read, made by the page on its client;
    // without one (and without a progress) the strip reads nothing and
    // stays empty.
    std::shared_ptr<OnboardingWalkerApi> api;
    // Supplied by a page that already holds it; none reads the walker state.
    std::optional<WalkerProgress> progress;
    // An aside under the greeting.
    std::optional<QString> note;
    // The signed-in user's name; blank greets without one.
    QString userName;
};

// The header of every walker step page: a greeting, "Setup progress" with
// "<completed> of <total>", and a bar. It reads the walker state once when
// it has no progress given, and draws nothing until it knows a total.
class OnboardingProgressStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFillMs = 300;

    explicit OnboardingProgressStrip(OnboardingProgressParams params, QWidget *parent = nullptr);
    ~OnboardingProgressStrip() override;

    static QString greeting(const QString &userName);

    // A page that later holds the progress hands it in; it wins from then on.
    void setProgress(std::optional<WalkerProgress> progress);
    // The aside under the greeting ("And btw, " + note); none hides it.
    void setNote(std::optional<QString> note);
    std::optional<QString> note() const { return m_params.note; }
    // Fades the aside out over `ms`, then drops it; a note set meanwhile
    // shows at once at full strength.
    void fadeOutNote(int ms);
    // The aside's opacity now: below 1 only while it fades out.
    qreal noteOpacity() const;
    // The running fade, so a test can drive its clock.
    QVariantAnimation *noteFade() const;

    bool isReady() const { return m_params.progress.has_value() || m_loaded; }
    int completed() const { return m_params.progress ? m_params.progress->completed : m_completed; }
    int total() const { return m_params.progress ? m_params.progress->total : m_total; }
    // completed ÷ total within 0..1; what the bar is filled to once settled.
    double fraction() const;
    // The fill as drawn now, 0..1 (moves towards fraction over 300 ms).
    double shownFraction() const { return m_shown; }
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fetchProgress();
    void applyRead(std::optional<WalkerProgress> progress);
    void refresh();

    OnboardingProgressParams m_params;
    int m_completed = 0;
    int m_total = 0;
    bool m_loaded = false;
    double m_shown = 0;
    QWidget *m_body = nullptr;
    ElegantLabel *m_note = nullptr;
    ElegantLabel *m_count = nullptr;
    QWidget *m_bar = nullptr;
    QVariantAnimation *m_fill = nullptr;
    QVariantAnimation *m_noteFade = nullptr;
};
