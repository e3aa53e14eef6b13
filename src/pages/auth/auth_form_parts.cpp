/*
 * Builds the shared fields, links, buttons and message banners of the sign-in forms. The field
 * makers start from one common look and change only what differs, and the code field sets the most
 * of its own. An error banner is wrapped in a holder when added, and showBanner shows or hides
 * that holder, so the two functions have to be used together. Pages call setBusy with their action
 * on each state change.
 */
#include "pages/auth/auth_form_parts.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant_label.h"
#include "utils/route_context.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

// Colours are given as functions, so those based on AppTheme follow the theme at the time they are
// called. The caller gets its own copy and can override parts of it.
ElegantTextFieldLook signInLook()
{
    ElegantTextFieldLook look;
    look.labelPx = 15;
    look.textLetterSpacing = 0;
    look.contentPadding = QMargins(16, 14, 16, 14);
    look.labelRestColor = [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.7); };
    look.labelFloatingColor = look.labelRestColor;
    look.enabled = { [] { return AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.5); }, 1 };
    look.focused = { [] { return rgba(AuthForm::kAccent); }, 1.5 };
    look.error = { [] { return rgba(AuthForm::kError); }, 1 };
    look.disabled = { [] { return AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3); }, 1 };
    look.iconColor = [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.5); };
    return look;
}

ElegantTextField *signInField(
    const QString &label, char32_t glyph, QWidget *parent, bool obscure, Qt::InputMethodHints hints, bool autofocus)
{
    ElegantTextFieldOptions options;
    options.label = label;
    options.obscureText = obscure;
    options.inputHints = hints;
    options.autofocus = autofocus;
    ElegantTextFieldLook look = signInLook();
    look.leadingGlyph = glyph;
    return new ElegantTextField(std::move(options), parent, std::move(look));
}
} // namespace

namespace AuthForm {

ElegantTextField *textField(
    const QString &label, char32_t glyph, QWidget *parent, bool obscure, Qt::InputMethodHints hints)
{
    return signInField(label, glyph, parent, obscure, hints, false);
}

// Asks for the focus on creation, which textField does not, so a form with both starts in the
// e-mail field.
ElegantTextField *emailField(const QString &label, QWidget *parent)
{
    return signInField(label, kMailGlyph, parent, false, Qt::ImhEmailCharactersOnly, true);
}

// The length is capped at 6, but the digits setting is a hint to input methods, so callers should
// not take the text as checked. focusColor replaces only the focused border's accent.
ElegantTextField *codeField(QWidget *parent, std::function<void(const QString &)> onSubmitted, QRgb focusColor)
{
    ElegantTextFieldOptions options;
    options.label = QStringLiteral("Verification Code");
    options.hint = QStringLiteral("000000");
    options.maxLength = 6;
    options.inputHints = Qt::ImhDigitsOnly;
    options.onSubmitted = std::move(onSubmitted);
    ElegantTextFieldLook look = signInLook();
    look.leadingGlyph = kLockGlyph;
    look.textPx = 20;
    look.textWeight = 600;
    look.textLetterSpacing = 8;
    look.textAlignment = Qt::AlignHCenter;
    look.focused = { [focusColor] { return rgba(focusColor); }, 1.5 };
    return new ElegantTextField(std::move(options), parent, std::move(look));
}

TextActionButton *linkButton(
    const QString &text, std::function<void()> onPressed, QWidget *parent, qreal px, QRgb color)
{
    auto *button = new TextActionButton(text, std::move(onPressed), parent);
    button->setFontPx(px, 500);
    button->setTextStyleColor([color] { return AppTheme::withOpacity(rgba(color), 0.85); });
    // Unlike the text colour this is worked out once, which is enough because color is fixed for
    // the button's life.
    button->setHoverColor(AppTheme::withOpacity(rgba(color), 0.08));
    button->setPressedColor(AppTheme::withOpacity(rgba(color), 0.16));
    // A click leaves the keyboard focus in the field being typed in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

CleanButton *mainButton(const QString &text, CleanButtonVariant variant, QWidget *parent, qreal labelPx)
{
    auto *button = new CleanButton(text, variant, {}, parent);
    button->setPadding(QMargins(24, 14, 24, 14));
    button->setRadius(6);
    button->setLabelFont(labelPx, 600);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(48);
    // Tab reaches the button but a click does not move the focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The width is read once and does not follow later resizing; a null page gives 0. isMounted
// watches the page through a QPointer, so it turns false when the page is destroyed and can be
// called after that. For a null page it is false from the start.
RouteContext routeContext(QWidget *page, TeamContextViewModel *teamContext)
{
    RouteContext context;
    context.teamContext = teamContext;
    QPointer<QWidget> guard(page);
    context.windowWidth = page && page->window() ? page->window()->width() : 0;
    context.isMounted = [guard] { return !guard.isNull(); };
    return context;
}

// A busy button gets an empty action and the one passed in is dropped, so the call that ends the
// busy state has to bring the action again.
void setBusy(CleanButton *button, bool busy, std::function<void()> action)
{
    button->setLoading(busy);
    button->setOnPressed(busy ? std::function<void()>() : std::move(action));
}

} // namespace AuthForm

AuthBanner::AuthBanner(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_label(new ElegantLabel(QString(), this))
{
    setObjectName(kind == Kind::Error ? QStringLiteral("authErrorBanner") : QStringLiteral("authSuccessBanner"));
    auto *row = new QHBoxLayout(this);
    // Room on the left for the 18 px icon and its 10 px gap.
    row->setContentsMargins(12 + 18 + 10, 12, 12, 12);
    m_label->setStyle(TextStyle { 14, 500, 0, 1.4, {} });
    // paintEvent picks the icon colour by the same rule, so the two places have to change
    // together.
    const QRgb colour = kind == Kind::Error ? AuthForm::kError : 0xFF0F7B0F;
    m_label->setColorFunction([colour] { return QColor::fromRgba(colour); });
    row->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString AuthBanner::text() const
{
    return m_label->text();
}

void AuthBanner::setText(const QString &text)
{
    m_label->setText(text);
}

// The icon is painted into the left margin that the constructor reserves. It is centred on the
// first text line: 14 px at 1.4 is 19.6 px, so an 18 px icon starts at 12 + 0.8 = 12.8.
void AuthBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool error = m_kind == Kind::Error;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, QColor::fromRgba(error ? 0x0AE53E3E : 0x0A2D8B3D));
    p.setPen(QPen(QColor::fromRgba(error ? 0x1FE53E3E : 0x1F2D8B3D), 1));
    p.drawPath(path);
    const QColor iconColour = QColor::fromRgba(error ? AuthForm::kError : 0xFF0F7B0F);
    // The icon sits beside the first line of the message.
    const QRectF iconRect(12, 12 + (14 * 1.4 - 18) / 2, 18, 18);
    Icon::paint(p, error ? QStringLiteral("circle-alert") : QStringLiteral("circle-check"), iconColour, iconRect);
}

namespace AuthForm {

// Margins and spacing are zero, so the gaps on a page are exactly those its builder adds.
QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The holder carries the 16 px gap below the banner, so hiding it removes the gap too and the form
// does not jump by an empty strip. It starts hidden.
AuthBanner *addErrorBanner(QVBoxLayout *column, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 16);
    auto *banner = new AuthBanner(AuthBanner::Kind::Error, holder);
    inner->addWidget(banner);
    holder->hide();
    column->addWidget(holder);
    return banner;
}

// Works on the banner's parent, so it suits only banners made by addErrorBanner; with another
// parent it would hide that whole widget. No text hides the holder and leaves the old message in
// the label, while an empty string still counts as a message and shows the box.
void showBanner(AuthBanner *banner, const std::optional<QString> &text)
{
    if (text)
        banner->setText(*text);
    banner->parentWidget()->setVisible(text.has_value());
}

} // namespace AuthForm
