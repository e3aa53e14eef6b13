/*
 * Holds a form's busy flag and error text, running the change callback only after the fields are
 * set, so it reads the new values.
 */
#include "pages/auth/auth_form_state.h"

#include "utils/error_translation.h"

AuthFormState::AuthFormState(QObject *owner, std::function<void()> changed)
    : m_owner(owner)
    , m_changed(std::move(changed))
{ }

// Leaves the busy flag as it is; nullopt clears the error.
void AuthFormState::setError(std::optional<QString> text)
{
    m_error = std::move(text);
    if (m_changed)
        m_changed();
}

void AuthFormState::begin()
{
    m_busy = true;
    m_error.reset();
    if (m_changed)
        m_changed();
}

void AuthFormState::finish(std::optional<QString> error)
{
    m_busy = false;
    m_error = std::move(error);
    if (m_changed)
        m_changed();
}

// Only builds the text: the state changes once it is passed to finish() or setError().
QString AuthFormState::errorOccurred(const std::exception_ptr &error)
{
    return QStringLiteral("An error occurred: ") + friendlyErrorMessage(error);
}
