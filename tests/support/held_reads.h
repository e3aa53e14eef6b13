#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

// Tells the reads held by a HeldReads that one of them was answered.
class ReadAnswered : public QObject
{
    Q_OBJECT

signals:
    void answered();
};

// Reads a test answers one at a time, in whatever order it likes: read n
// (from 1) waits until answer(n, value) or fail(n, error). What is still
// held when the reads go fails, so no page waits for ever.
template<typename T> class HeldReads
{
public:
    HeldReads() = default;
    HeldReads(const HeldReads &) = delete;
    HeldReads &operator=(const HeldReads &) = delete;
    ~HeldReads()
    {
        for (const std::shared_ptr<Slot> &slot : std::as_const(m_slots))
            if (!slot->done) {
                slot->error = std::make_exception_ptr(std::runtime_error("the read was never answered"));
                slot->done = true;
            }
        emit m_signal->answered();
    }

    QCoro::Task<T> next()
    {
        auto slot = std::make_shared<Slot>();
        m_slots.append(slot);
        // The signal outlives the reads that wait on it.
        const std::shared_ptr<ReadAnswered> signal = m_signal;
        const std::shared_ptr<int> returned = m_returned;
        while (!slot->done)
            co_await qCoro(signal.get(), &ReadAnswered::answered);
        // Counted before the value (or the error) goes on to the reader,
        // which takes it within this same call: once returned() has moved,
        // the reader has dealt with the answer.
        ++*returned;
        if (slot->error)
            std::rethrow_exception(slot->error);
        co_return *slot->value;
    }

    int asked() const { return int(m_slots.size()); }
    // Reads whose answer or failure the reader has been handed.
    int returned() const { return *m_returned; }

    void answer(int read, T value)
    {
        Slot &slot = *m_slots.at(read - 1);
        slot.value = std::move(value);
        slot.done = true;
        emit m_signal->answered();
    }

    void fail(int read, std::exception_ptr error)
    {
        Slot &slot = *m_slots.at(read - 1);
        slot.error = std::move(error);
        slot.done = true;
        emit m_signal->answered();
    }

private:
    struct Slot
    {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
    };

    QList<std::shared_ptr<Slot>> m_slots;
    std::shared_ptr<ReadAnswered> m_signal = std::make_shared<ReadAnswered>();
    std::shared_ptr<int> m_returned = std::make_shared<int>(0);
};

} // namespace testsupport
