#pragma once

#include "models/vertical_onboarding/vertical_config.h"

#include <QCoroTask>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class VerticalOnboardingProvider;

// The small local onboarding that asks for a line of work and one question
// about it, keeps the answers on the device and hands over to the walker
// (an individual politician) or to a placeholder landing. Each screen
// redraws whenever the app's vertical onboarding holder changes.

// "/onboarding/vertical": the vertical selection, then its question.
class VerticalOnboardingFlow : public QWidget
{
    Q_OBJECT

public:
    enum class Screen { hydrating, selection, question, answered };

    explicit VerticalOnboardingFlow(VerticalOnboardingProvider *provider, QWidget *parent = nullptr);

    // The question to ask: none without a chosen vertical, for an unknown
    // one, and once the chain's answers are all given (an answer that
    // names no option ends the chain).
    static const VerticalStep *resolveCurrentStep(const VerticalOnboardingState &state, const vertical::Config &config);
    // Cards for more than three options go two to a line.
    static bool twoPerLine(int count) { return count > 3; }
    // The line-icon glyph of a configuration icon name.
    static char32_t glyphFor(const QString &icon);

    Screen screen() const { return m_screen; }
    void back();

private:
    void rebuild();
    QWidget *cards(const QList<QWidget *> &cards, int count);

    QPointer<VerticalOnboardingProvider> m_provider;
    QWidget *m_body = nullptr;
    Screen m_screen = Screen::hydrating;
};

// "/onboarding/vertical/ready": the hand-over.
class OnboardingReadyPage : public QWidget
{
    Q_OBJECT

public:
    struct Handoff
    {
        QString route;
        QString buttonLabel;
        QString title;
        QString body;
        bool markIntroduction = false;
    };

    explicit OnboardingReadyPage(VerticalOnboardingProvider *provider, QWidget *parent = nullptr);

    static Handoff resolveHandoff(const VerticalOnboardingState &state);
    Handoff handoff() const;

    void start();
    void back();

private:
    QCoro::Task<void> runHandoff();
    QCoro::Task<void> runBack();
    void rebuild();

    QPointer<VerticalOnboardingProvider> m_provider;
    QWidget *m_body = nullptr;
    bool m_busy = false;
};

// "/landing/stub": the placeholder landing with what was picked.
class StubLandingPage : public QWidget
{
    Q_OBJECT

public:
    explicit StubLandingPage(VerticalOnboardingProvider *provider, QWidget *parent = nullptr);

    // "sub_type" → "Sub Type".
    static QString humanize(const QString &id);
    // (label, value) rows down the chosen vertical's answered chain;
    // none when nothing known is chosen.
    static std::optional<QList<QPair<QString, QString>>> selectionRows(
        const VerticalOnboardingState &state, const vertical::Config &config);

    void resetAndStartOver();

private:
    QCoro::Task<void> runReset();
    void rebuild();

    QPointer<VerticalOnboardingProvider> m_provider;
    QWidget *m_body = nullptr;
};
