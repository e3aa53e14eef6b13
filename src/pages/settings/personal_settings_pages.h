#pragma once

#include "theme/theme_provider.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FormPage;
class ThemeProvider;

// "/settings": the compact layout's settings menu, two rows leading on to
// the privacy page and the diagnostics.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(const PageContext &context, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }

private:
    FormPage *m_form = nullptr;
};

// "/settings/privacy": the password change, and on the compact layout the
// theme row and the rows on to the notification preferences and support.
// The passwords live only in the three fields and the one request.
class PrivacySettingsPage : public QWidget
{
    Q_OBJECT
public:
    PrivacySettingsPage(const PageContext &context, ThemeProvider *theme, bool expanded, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }

    static constexpr int kMinimumLength = 6;
    // The refusal of a new password before anything is sent, in the order
    // the checks run; none when it may go.
    static std::optional<QString> refusal(const QString &newPassword, const QString &confirmation);

private:
    FormPage *m_form = nullptr;
};

// "/settings/theme": system, light or dark, applied at once.
class ThemeSettingsPage : public QWidget
{
    Q_OBJECT
public:
    ThemeSettingsPage(const PageContext &context, ThemeProvider *theme, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }
    // "System", "Light" or "Dark".
    static QString modeName(ThemeMode mode);

private:
    FormPage *m_form = nullptr;
};
