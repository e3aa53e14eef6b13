#pragma once

#include "theme/ui/elegant/surfaces.h"

#include <QString>
#include <functional>

class ElegantLabel;
class OnboardingChromeShell;
class QLayout;
class QVBoxLayout;
class QWidget;

// What the watch plan, rules plan and plan sheets pages share: the chrome
// around a centred, scrolling column of at most 1008 px, the locked-in day,
// and the small cards of their empty, failed and done states.
namespace planrows {

inline constexpr int kColumnWidth = 1008;

struct Frame
{
    OnboardingChromeShell *shell = nullptr;
    // The column the page fills and empties again on every change of state.
    QVBoxLayout *body = nullptr;
};

// The chrome with the progress strip and the skip action; Back (running
// onBack) only inside the walk.
Frame buildFrame(QWidget *page, const QString &routePath, std::function<void()> onBack);

// Removes and deletes every item of the layout, nested layouts included.
void clear(QLayout *layout);

// " on 5 Mar" for a date the text parses to in local time, else nothing.
QString lockedInDay(const QString &isoText);

ElegantLabel *heading(const QString &text);
ElegantLabel *paragraph(const QString &text);
// A grey placeholder bar; width 0 fills the column.
QWidget *shimmerBar(int width, int height = 16);
// A placeholder card: a short title bar and the rows given (0 = full width).
QWidget *shimmerCard(const QList<int> &rowWidths, int rowHeight = 40);
// A card with a bold first line, a second line and, when given, a button.
QWidget *messageCard(const QString &title, const QString &text, const QString &button = {},
    std::function<void()> onButton = {}, std::optional<QColor> accent = std::nullopt);
// The success card of a finished step: a check and one line.
QWidget *successCard(const QString &text, const QString &title = {});

} // namespace planrows
