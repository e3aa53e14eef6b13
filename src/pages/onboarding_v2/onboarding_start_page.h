#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class AuthService;
class DioClient;
class OnboardingWalkerApi;
struct WalkerState;

// Where sign-in sends a user who still has to be set up: it asks the walk
// where the user stands and replaces itself with the right page: the home
// when nothing is left, the walker or the persona pick when the user is part
// way through, the welcome otherwise (and when the walk cannot be read).
class OnboardingStartPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kPath[] = "/onboarding/start";

    // Drops the held session context, so the home decides afresh.
    using DropSession = std::function<void()>;

    OnboardingStartPage(DioClient &http, DropSession dropSession, std::shared_ptr<OnboardingWalkerApi> api = nullptr,
        QWidget *parent = nullptr);
    ~OnboardingStartPage() override;

    // Where a state leads: empty for the home.
    static QString destinationFor(const WalkerState &state);

private:
    QCoro::Task<void> decide();

    DropSession m_dropSession;
    std::shared_ptr<OnboardingWalkerApi> m_api;
};
