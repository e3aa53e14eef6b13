#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class ChromeIconButton;
class DioClient;
struct PageContext;

// What the accounts page and its accounts panel draw alike.
namespace accountparts {

inline constexpr char16_t kGearGlyph = 0xE154;
inline constexpr char16_t kReconnectGlyph = 0xE145;
inline constexpr char16_t kDisconnectGlyph = 0xE1B2;
inline constexpr char16_t kConnectGlyph = 0xE102;
inline constexpr char16_t kCheckGlyph = 0xE06C;

// A round icon button with its tool tip as its accessible name.
ChromeIconButton *actionButton(
    char16_t glyph, const QString &tip, std::function<QColor()> color, std::function<void()> onTap);

// Asks the service to pull a connection's latest now: whether it started (an
// id that is not one path segment sends nothing and did not).
QCoro::Task<bool> startSync(DioClient *http, QString connectionId);
// Says whether a sync started.
void toastSync(const PageContext &context, bool started);

} // namespace accountparts
