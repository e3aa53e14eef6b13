#pragma once

#include "models/brand_kit.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class BrandKitRepository;
class DioClient;
class ElegantLabel;
class KitTimer;
class OnboardingBrandKitAckApi;
class OnboardingWalkerApi;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The optional brand kit step: a name, a logo, three colours and a voice,
// kept as the user's default brand kit (created, or updated when one
// exists) and then acknowledged with its id; or skipped. Routed inside the
// walk ("/onboarding/brand-kit", with Back and a return to the walker) and
// on its own ("/_dev/brand-kit").
class OnboardingBrandKitPage : public QWidget
{
    Q_OBJECT
public:
    // The loading placeholder's sweep.
    static constexpr int kShimmerMs = 1600;
    // The picker offers these, in this order.
    static const QStringList &logoExtensions();
    // The upload's type for a file extension, whatever its case; anything
    // unknown is sent as "image/png".
    static QString guessImageMime(const QString &extension);

    // The kit's reads and writes always reach the real service over `client`
    // (the repository refuses them during a demonstration run); the
    // acknowledgement and the back step use `http`.
    OnboardingBrandKitPage(QString routePath, DioClient &client,
        std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose(), QWidget *parent = nullptr);
    ~OnboardingBrandKitPage() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isUploading() const { return m_uploading; }
    bool isDone() const { return m_done; }
    bool wasSkipped() const { return m_skipped; }
    const std::optional<QString> &kitId() const { return m_kitId; }
    const std::optional<QString> &logoFileId() const { return m_logoFileId; }
    const std::optional<QString> &errorMessage() const { return m_error; }
    // Save was pressed while the logo was still uploading; it runs once the
    // upload ends.
    bool isSaveWaitingForLogo() const { return m_saveAfterUpload; }

    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *voiceField() const { return m_voice; }
    QLineEdit *primaryField() const { return m_primary; }
    QLineEdit *secondaryField() const { return m_secondary; }
    QLineEdit *accentField() const { return m_accent; }

    void pickLogo();
    void save();
    void skip();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> runPick();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runSkip();
    QCoro::Task<void> goBack();
    QJsonObject colors() const;
    void maybeNavigateToWalker();
    void showState();
    void refreshForm();

    QString m_routePath;
    std::unique_ptr<BrandKitRepository> m_repo;
    std::unique_ptr<OnboardingBrandKitAckApi> m_ackApi;
    std::unique_ptr<OnboardingWalkerApi> m_walkerApi;
    std::unique_ptr<KitTimer> m_leaveTimer;
    QVBoxLayout *m_column = nullptr;

    // The form lives for the page's life, so what was typed survives every
    // state the page passes through.
    QWidget *m_loadingView = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_doneView = nullptr;
    ElegantLabel *m_doneText = nullptr;
    QWidget *m_errorHolder = nullptr;
    QWidget *m_logoZone = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_voice = nullptr;
    QLineEdit *m_primary = nullptr;
    QLineEdit *m_secondary = nullptr;
    QLineEdit *m_accent = nullptr;
    class OnboardingBusyButton *m_saveButton = nullptr;
    class TextActionButton *m_skipButton = nullptr;

    bool m_loading = true;
    bool m_saving = false;
    bool m_done = false;
    bool m_skipped = false;
    bool m_uploading = false;
    bool m_saveAfterUpload = false;
    std::optional<QString> m_error;
    std::optional<QString> m_kitId;
    std::optional<QString> m_logoFileId;
};
