/*
 * Counts open modals in one process-wide object and announces each change, so listeners can follow
 * the signal instead of polling.
 */
#include "state/modal_presence.h"

#include "utils/process_wide.h"

ModalPresence &ModalPresence::instance()
{
    static ModalPresence presence;
    static const ProcessWide::Registrar reset("ModalPresence", [] { presence.resetForTesting(); });
    return presence;
}

void ModalPresence::enter()
{
    ++m_count;
    emit countChanged(m_count);
}

void ModalPresence::exit()
{
    if (m_count == 0)
        return;
    --m_count;
    emit countChanged(m_count);
}

void ModalPresence::resetForTesting()
{
    // A count already at zero is nothing new to listeners, so no signal goes out.
    if (m_count == 0)
        return;
    m_count = 0;
    emit countChanged(0);
}
