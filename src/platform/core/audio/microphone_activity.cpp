#include "platform/core/audio/microphone_activity.h"

MicrophoneActivity &MicrophoneActivity::instance()
{
    static MicrophoneActivity activity;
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
