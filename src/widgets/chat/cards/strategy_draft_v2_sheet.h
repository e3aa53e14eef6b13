#pragma once

#include "models/chat_substrate_contract/strategy_draft.h"
#include "widgets/chat/cards/source_cadence_row.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class DioClient;
class ElegantTextField;
class KitButtonBase;

// The card of a second-version strategy draft: the streams and routines
// already set up, a name and a note to adjust, and "Lock it in". What the
// user typed, the note's open flag and each row's cadence live in the state
// handed in, so a rebuild or a later payload never resets them.
class StrategyDraftV2Sheet : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        std::optional<QString> name; // none until the user types
        std::optional<QString> narrative;
        bool noteOpen = false;
        QHash<QString, std::shared_ptr<SourceCadenceRow::State>> rows;
    };

    // The streams' cadence picks are saved over `http` (none: not saved).
    StrategyDraftV2Sheet(DioClient *http, StrategyDraftPayloadV2 payload, bool busy,
        std::function<void(QString name, QString narrative)> onFinalize, std::function<void()> onRefine,
        std::shared_ptr<State> state = nullptr, QWidget *parent = nullptr);

    void setBusy(bool busy);
    ElegantTextField *nameField() const { return m_name; }
    ElegantTextField *narrativeField() const { return m_narrative; }
    void setNoteOpen(bool open);
    // "Lock it in": the typed texts trimmed, else the proposed ones.
    void lockIn();

private:
    QWidget *streamRow(const CommittedStreamRef &stream, QWidget *parent);

    DioClient *m_http;
    StrategyDraftPayloadV2 m_payload;
    std::function<void(QString, QString)> m_onFinalize;
    std::function<void()> m_onRefine;
    std::shared_ptr<State> m_state;
    ElegantTextField *m_name = nullptr;
    ElegantTextField *m_narrative = nullptr;
    QWidget *m_noteBody = nullptr;
    KitButtonBase *m_refine = nullptr;
    KitButtonBase *m_finalize = nullptr;
};
