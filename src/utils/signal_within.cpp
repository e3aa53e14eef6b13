/*
 * Emits settled() once, setting the flag first so nested calls return.
 */
#include "utils/signal_within.h"

namespace signalwait {

void Relay::settle(bool arrived)
{
    if (m_done)
        return;
    m_done = true;
    emit settled(arrived);
}

} // namespace signalwait
