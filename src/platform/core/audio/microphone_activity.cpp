/*
 * Keeps one shared count of open microphones and signals each change; raise() and lower() must
 * come in pairs.
 */
#include "platform/core/audio/microphone_activity.h"

#include "utils/process_wide.h"

MicrophoneActivity &MicrophoneActivity::instance()
{
    static MicrophoneActivity activity;
    // The reset signals only when a count was left over, so listeners do not hear of zero twice.
    static const ProcessWide::Registrar reset("MicrophoneActivity", [] {
        if (activity.m_count != 0) {
            activity.m_count = 0;
            emit activity.countChanged(0);
        }
    });
    return activity;
}

void MicrophoneActivity::raise()
{
    ++m_count;
    emit countChanged(m_count);
}

void MicrophoneActivity::lower()
{
    // An unmatched lower is ignored: the count never goes below zero.
    if (m_count == 0)
        return;
    --m_count;
    emit countChanged(m_count);
}
