#pragma once

#include "pages/onboarding_v2/connection_targets.h"
#include "pages/onboarding_v2/step_page_frame.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class ElegantLabel;
class OnboardingChromeShell;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// What the subjects, connect and conditional connect steps draw alike: the
// transient message, the provider chrome, the glyphs and pills of their
// rows, the texts and the frame (the rules they share are in
// connection_targets.h).
namespace connectionstep {

// A transient message at the foot of the window, only while the page is
// shown.
void showSnack(QWidget *page, const QString &text);

// Runs `read` each time the application comes back to the front while
// `page` is there: an account connected in the browser shows on the return.
void onReturn(QObject *page, std::function<void()> read);

// Awaits a connect step's commit (of the picks, or of a skip), then moves
// the walk on. A failure comes back, after a snack saying the step was not
// saved; none when the commit landed or the page is gone.
QCoro::Task<std::optional<std::exception_ptr>> commitThenWalkOn(QWidget *page, QCoro::Task<void> commit, bool skipped);
// The same for a commit whose reply the step does not read.
QCoro::Task<std::optional<std::exception_ptr>> commitThenWalkOn(
    QWidget *page, QCoro::Task<QJsonObject> commit, bool skipped);

// How a provider is drawn: a brand SVG on its colour, or a line-icon glyph
// on the neutral tile.
struct ProviderChrome
{
    QString name;
    QString svgAsset; // empty: draw `icon`
    QColor color;
    char32_t icon = 0;
};
// The three pages' tables agree on every key they share; each page has its
// own set of keys.
enum class ChromeTable { connect, conditionalConnect, subjects };
std::optional<ProviderChrome> providerChrome(const QString &key, ChromeTable table);

// "Account" for an empty text, else the text with its first letter raised.
QString fallbackName(const QString &text);

// The text looks of the three steps: server and user text in plain text,
// wrapped, its colour asked for on every paint.
ElegantLabel *label(const QString &value, qreal px, int weight, std::function<QColor()> color, QWidget *parent);
QColor primaryText();
QColor secondaryText();
QColor tertiaryText();
// A centred title, a muted detail of at most three lines and one button:
// the steps' error and empty views.
QWidget *centredMessage(const QString &title, const QString &detail, const QString &action,
    std::function<void()> onAction, const QString &actionName);
// The body of a step that is reading or leaving: the page skeleton.
QWidget *skeletonBody();
// The view of a first read that failed with nothing to show: what could
// not be read, why, and Retry.
QWidget *retryMessage(const QString &title, const std::exception_ptr &error, std::function<void()> onRetry);

// The column of a step's list: its title and the line that leads into
// what the page adds below.
QVBoxLayout *listColumn(QWidget *box, const QString &title, const QString &lead);
// The muted line at the right that says what Continue still waits for.
void addContinueHint(QVBoxLayout *column, const QString &text, QWidget *box);
// Skip and Continue side by side at the right (both idle while saving),
// then the foot of the list.
void addSkipAndContinue(QVBoxLayout *column, QWidget *box, bool saving, bool canContinue, std::function<void()> onSkip,
    std::function<void()> onContinue);

// After a sign-in: a refusal or a failure says so in a snack; a sign-in
// the user closed says nothing.
void reportRefusal(QWidget *page, const QMap<QString, QString> &result);
void reportFailure(QWidget *page, const std::exception_ptr &error);

// The user's account flags and product connections, read side by side.
struct ConnectionsRead
{
    QMap<QString, bool> connections;
    QList<ProductConnection> products;
};
// Both over `http`.
QCoro::Task<ConnectionsRead> readConnections(DioClient *http);

// A `square` px tile: the chrome's colour with its white SVG, the neutral
// bordered tile with the chrome's icon, or an empty neutral tile.
QWidget *makeProviderGlyph(const std::optional<ProviderChrome> &chrome, int square, int glyphPx, QWidget *parent);
// The green "Connected" pill with its check (iconPx 0: no check) or an
// "On it" pill, and the 20 px spinner of a running action.
QWidget *makeStatusPill(const QString &text, int iconPx, int weight, QWidget *parent);
QWidget *makeMutedPill(const QString &text, QWidget *parent);
QWidget *makeSpinner(QWidget *parent);

// The step frame as the three steps have it: the progress strip, no Back,
// the skip action, and one body centred at most 1008 px wide that the page
// swaps whenever its state changes.
class StepFrame
{
public:
    StepFrame(QWidget *page, std::shared_ptr<OnboardingWalkerApi> api);

    OnboardingChromeShell *shell() const { return m_frame.shell; }
    OnboardingProgressStrip *progressStrip() const { return m_frame.progress; }
    QScrollArea *scrollArea() const { return m_frame.scroll; }
    QWidget *body() const { return m_body; }
    // Swaps in a new body, keeping the scroll position.
    void setBody(QWidget *body) { m_body = stepframe::setBody(m_frame, m_body, body); }

private:
    stepframe::Frame m_frame;
    QWidget *m_body = nullptr;
};

inline constexpr QRgb kConnectedGreen = 0xFF0F7B0F;
// kConnectedGreen in the light theme, the success green in the dark one.
QColor connectedGreen();
inline constexpr QRgb kAccent = 0xFF3D4A94;

} // namespace connectionstep
