#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class ElegantLabel;
class KitTimer;
class OnboardingChromeShell;
class OnboardingWalkerApi;
class QLayout;
class QVBoxLayout;
class QWidget;
class ShimmerLoader;

// The frame the brand kit, connection plan, review plan, watch plan, rules
// plan and plan sheets pages share: the onboarding chrome with the
// self-reading progress strip, and under it a scrolling column, centred and
// at most 1008 px wide, that the page refills on every state change.
struct PlanPageFrame
{
    static constexpr int kMaxWidth = 1008;

    OnboardingChromeShell *shell = nullptr;
    QVBoxLayout *column = nullptr;
};

struct PlanPageFrameParams
{
    bool showBack = false;
    std::function<void()> onBack;
    bool showSkip = false;
    // The walker client the progress strip reads the walk through, made on
    // the page's client.
    std::shared_ptr<OnboardingWalkerApi> progressApi;

    // Skip always; Back (running onBack) only inside the walk.
    static PlanPageFrameParams forRoute(const QString &routePath, std::function<void()> onBack);
};

// Lays the frame into `page` (which gets a zero-margin layout of its own).
PlanPageFrame buildPlanPageFrame(QWidget *page, PlanPageFrameParams params);

// Empties the column, nested layouts included. A state is often replaced
// from inside one of its own buttons' clicks, so the old widgets leave the
// tree now and are deleted later.
void clearPlanColumn(QLayout *column);

// The pieces the six pages draw alike.
namespace planpage {
inline constexpr QRgb kSuccessGreen = 0xFF2D8B3D;
inline constexpr QRgb kTroubleAccent = 0xFFD97548;
inline constexpr char32_t kConfirmGlyph = 0xE07C;
// How long a done page shows before the walk goes on.
inline constexpr std::chrono::milliseconds kLeaveDelay { 600 };

// The user's goal names by id for the rows' goal chips; none when they
// could not be read (the chips are then left out).
QCoro::Task<std::optional<QHash<QString, QString>>> readGoalNames(DioClient *client);
// Arms `timer` for the next poll of a page that is still being written:
// when it fires while `page` is there it arms itself again first, so a poll
// does not wait for the read before it, then runs `read`.
void armPoll(KitTimer *timer, std::chrono::milliseconds interval, QObject *page, std::function<void()> read);

// Plain text in a theme style, its colour read on every paint.
ElegantLabel *text(const QString &value, TextRole role, std::function<QColor()> color, int weight = 0);
// One placeholder bar.
ShimmerLoader *bar(std::optional<qreal> width, qreal height);
// The child at the right end of a row.
QWidget *rightAligned(QWidget *child);

// " on 5 Mar" for a date the text parses to in local time, else nothing.
QString lockedInDay(const QString &isoText);

ElegantLabel *heading(const QString &value);
ElegantLabel *paragraph(const QString &value);
// A placeholder bar whose width 0 fills the column.
QWidget *shimmerBar(int width, int height = 16);
// A placeholder card: a short title bar and the rows given (0 = full width).
QWidget *shimmerCard(const QList<int> &rowWidths, int rowHeight = 40);
// A card with a bold first line, a second line and, when given, a button.
QWidget *messageCard(const QString &title, const QString &line, const QString &button = {},
    std::function<void()> onButton = {}, std::optional<QColor> accent = std::nullopt);
// The success card of a finished step: a check and one line.
QWidget *successCard(const QString &line, const QString &title = {});
// The card of an answer taken: green accent, the confirm mark, a bold title
// and a secondary line.
QWidget *confirmedCard(const QString &title, const QString &line);
} // namespace planpage
