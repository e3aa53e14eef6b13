#include "widgets/page/form_submit_state.h"

#include "utils/error_translation.h"

FormSubmitState::FormSubmitState(QObject *owner, std::function<void()> changed)
    : m_owner(owner)
    , m_changed(std::move(changed))
{ }

void FormSubmitState::setError(std::optional<QString> text)
{
    m_error = std::move(text);
    if (m_changed)
        m_changed();
}

void FormSubmitState::begin()
{
    m_busy = true;
    m_error.reset();
    if (m_changed)
        m_changed();
}

void FormSubmitState::finish(std::optional<QString> error)
{
    m_busy = false;
    m_error = std::move(error);
    if (m_changed)
        m_changed();
}

QString FormSubmitState::errorOccurred(const std::exception_ptr &error)
{
    return QStringLiteral("An error occurred: ") + friendlyErrorMessage(error);
}
