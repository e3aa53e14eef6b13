#pragma once

#include "models/chat_substrate_contract/strategy_draft.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class CardLabel;
class CircularLoader;
class DioClient;

// One committed input stream with how often the assistant looks at it. A
// new pick is saved to the service at once; a failed save puts the old value
// back and says why for 3 s. The value and the saving flag live in the state
// handed in, so the sheet's rebuilds keep them.
class SourceCadenceRow : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        int minutes = 1440;
        bool saving = false;
    };

    // A pick is saved over `http`; a row handed none saves nothing and says so.
    SourceCadenceRow(
        DioClient *http, CommittedStreamRef stream, std::shared_ptr<State> state = nullptr, QWidget *parent = nullptr);

    int cadenceMinutes() const { return m_state->minutes; }
    bool isSaving() const { return m_state->saving; }
    QString shownLabel() const;
    // Opens the picker at the cadence control; nothing while saving.
    void showPicker();
    // What choosing an entry of the picker does.
    void pickCadence(int minutes);

signals:
    void savingChanged(bool saving);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> save(int previous, int chosen);
    void refresh();
    void fail(int previous, const QString &message);

    DioClient *m_http;
    CommittedStreamRef m_stream;
    std::shared_ptr<State> m_state;
    QWidget *m_control;
    CardLabel *m_value;
    CircularLoader *m_spinner;
};
