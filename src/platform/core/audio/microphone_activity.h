#pragma once

#include <QObject>

// How many capture sources hold the microphone open right now. Every source
// raises it while open and lowers it when closed, so a screen can show that
// the microphone is live and tests can prove that no exit path leaves it on.
class MicrophoneActivity : public QObject
{
    Q_OBJECT
public:
    static MicrophoneActivity &instance();

    int count() const { return m_count; }
    bool isActive() const { return m_count > 0; }
    void raise();
    void lower();

signals:
    void countChanged(int count);

private:
    MicrophoneActivity() = default;
    int m_count = 0;
};
