#pragma once

#include <QCoroTask>
#include <QObject>
#include <qcorosignal.h>

// Holds an operation open until the test releases it with a result code.
class TestGate : public QObject
{
    Q_OBJECT
public:
    int started = 0;
signals:
    void released(int result);
};

inline QCoro::Task<int> waitForGate(TestGate *gate)
{
    ++gate->started;
    const int result = co_await qCoro(gate, &TestGate::released);
    co_return result;
}
