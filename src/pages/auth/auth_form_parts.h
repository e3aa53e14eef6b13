#pragma once

#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;

// The pieces every sign-in page builds the same way.
namespace AuthForm {

// Glyphs of the icon font used by the sign-in forms.
inline constexpr char32_t kMailGlyph = 0xE10F;
inline constexpr char32_t kLockGlyph = 0xE10B;
inline constexpr char32_t kAppleGlyph = 0xE34E;

inline constexpr QRgb kAccent = 0xFFD97548;
inline constexpr QRgb kError = 0xFFE53E3E;

// The one-line sign-in field: leading icon, 16 px text, the label in the
// secondary colour, a 1.5 px accent ring while focused.
ElegantTextField *textField(const QString &label, char32_t glyph, QWidget *parent, bool obscure = false,
    Qt::InputMethodHints hints = Qt::ImhNone);

// A form's e-mail address field, its first: it takes the focus when the
// form first appears, so the user can type at once (the window's first
// control, a title-bar button, would otherwise take it).
ElegantTextField *emailField(const QString &label, QWidget *parent);

// The six-character code field: centred 20 px text spaced 8 apart.
ElegantTextField *codeField(
    QWidget *parent, std::function<void(const QString &)> onSubmitted, QRgb focusColor = kAccent);

// "Back to Login" and the like: 15 px medium text in the accent.
TextActionButton *linkButton(
    const QString &text, std::function<void()> onPressed, QWidget *parent, qreal px = 15, QRgb color = kAccent);

// A 48 px high main button with 24 × 14 px padding that fills the width.
CleanButton *mainButton(const QString &text, CleanButtonVariant variant, QWidget *parent, qreal labelPx = 15);

// Sets a main button's action, or none with its spinner while busy.
void setBusy(CleanButton *button, bool busy, std::function<void()> action);

} // namespace AuthForm

// The error (red) or success (green) banner above a form's main button: an
// icon and a wrapping message in a tinted rounded box.
class AuthBanner : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Error, Success };

    AuthBanner(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    ElegantLabel *m_label;
};

struct RouteContext;
class TeamContextViewModel;

class QVBoxLayout;

namespace AuthForm {
// The routing context of a sign-in page: its window's width, whether the
// page is still shown, and the team context the landing sets the restored
// team on (the one the shell, the menus and the route guards read).
RouteContext routeContext(QWidget *page, TeamContextViewModel *teamContext);

// A column on `owner` with no margins or spacing: the forms set their own gaps.
QVBoxLayout *column(QWidget *owner);

// An error banner followed by its 16 px gap, added to `column`; both are
// shown only while the banner has text (see showBanner).
AuthBanner *addErrorBanner(QVBoxLayout *column, QWidget *parent);
void showBanner(AuthBanner *banner, const std::optional<QString> &text);
} // namespace AuthForm
