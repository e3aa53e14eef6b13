#pragma once

#include "models/saga_review.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChatResumeEvent;
class ElegantLabel;
class ElegantTextField;
class PrimaryButton;
class QScrollArea;
class QVBoxLayout;
class SagaReviewGridArtifact;
class TextActionButton;

// The words and rules of the review grid, apart from its widgets.
namespace SagaReviewTexts {
QString channelLabel(const QString &channel);
// "3 items ready to send", "12 items — 2 need a fix before they can go out".
QString summaryLine(qint64 totalPosts, qint64 flagged);
QString progressLine(qint64 releasedCount, qint64 totalPosts);

struct ScriptPiece
{
    QString text;
    bool placeholder = false;
};
// The script cut at its {{name}} placeholders, every character kept.
QList<ScriptPiece> scriptPieces(const QString &script);

// The first wave offered above a section: only for more than 20 ready rows.
std::optional<int> firstWaveCount(int readyRows);
QString unitNoun(const QString &channel); // "call" for voice, "item" otherwise
QString firstWaveButton(int count, const QString &unit);
QString firstWaveSent(int count, const QString &unit);

QString rowRecipient(const SagaReviewRow &row);
QString rowSubtitle(const SagaReviewRow &row);
QString resultSummary(const QJsonObject &result);
struct StatusChip
{
    QString text;
    ElegantTone tone;
};
std::optional<StatusChip> statusChip(const QString &status);
} // namespace SagaReviewTexts

// What the grid needs from outside: the answer to the chat approval it was
// opened from (through the chat of that conversation), and the confirm
// dialog (tests answer it).
struct SagaReviewGridServices
{
    std::function<QCoro::Task<bool>(
        QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent)>
        answerInterrupt;
    std::function<QCoro::Task<bool>(QWidget *context, ElegantConfirmOptions options)> confirm;
};

// One drafted post: a painted line (box, recipient, preview, flags, outcome,
// status, chevron) and, when expanded, its detail with the variable fields.
// The line is painted in one pass so a thousand of them scroll smoothly.
class ReviewRowTile : public QWidget
{
    Q_OBJECT

public:
    ReviewRowTile(SagaReviewGridArtifact *artifact, bool striped, QWidget *parent = nullptr);

    // A new record of the row (every reload): the fields take its values.
    void setRow(const SagaReviewRow &row);
    const SagaReviewRow &row() const { return m_row; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The selection changed: repaint the box.
    void refreshSelection();
    int paintCount() const;
    QStringList variableValues() const;

    // The detail's actions, as its buttons run them.
    void saveVariables();
    void holdBack();

private:
    class Line;
    void rebuildDetail();
    // The saving state changed: the buttons change, typed text stays.
    void rebuildDetailKeepingText();

    QPointer<SagaReviewGridArtifact> m_artifact;
    SagaReviewRow m_row;
    bool m_striped;
    bool m_expanded = false;
    bool m_saving = false;
    Line *m_line;
    QWidget *m_detail = nullptr;
    QVBoxLayout *m_column;
    QMap<QString, ElegantTextField *> m_fields; // in the variables' order by name
    QStringList m_fieldOrder;
};

// The live review of a broadcast in the side panel: a skeleton while the
// first page loads, the error with a retry, or the sections of drafted
// posts above a fixed bar of actions. A new page rebuilds the rows; a change
// of the selection alone only repaints boxes and the bar.
class SagaReviewGridView : public QWidget
{
    Q_OBJECT

public:
    SagaReviewGridView(SagaReviewGridArtifact *artifact, SagaReviewGridServices services, QWidget *parent = nullptr);

    enum class State { Skeleton, Error, Content };
    State state() const { return m_state; }
    QList<ReviewRowTile *> rowTiles() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    bool isBusy() const { return m_busy; }
    bool isReworkOpen() const { return m_reworkOpen; }

    // The bar's actions, as its buttons run them.
    QCoro::Task<void> sendSelected();
    QCoro::Task<void> submitRework();
    QCoro::Task<void> sendRemainder();
    QCoro::Task<void> cancelRemaining();
    QCoro::Task<void> sendFirstWave(int count, QString unit);

private:
    void onArtifactChanged();
    void rebuild();
    void rebuildBar();
    void refreshListActions();
    QWidget *buildSection(const SagaReviewSection &section);
    QWidget *buildContent(const SagaReviewResponse &response);
    QCoro::Task<bool> confirm(ElegantConfirmOptions options);
    // "Send the rest" and "Hold it all": asked first, then `act` on the
    // artifact; once it went through, the chat's approval is answered with
    // `answer` and `event` and `done` says so, else `failed` is shown.
    struct RemainderMove
    {
        ElegantConfirmOptions ask;
        std::function<QCoro::Task<bool>(SagaReviewGridArtifact &)> act;
        QString answer;
        std::function<std::shared_ptr<const ChatResumeEvent>(const QString &interruptId, const QString &sagaId)> event;
        std::function<void(QWidget *)> done;
        QString failed;
    };
    QCoro::Task<void> settleRemainder(RemainderMove move);
    void setBusy(bool busy);

    QPointer<SagaReviewGridArtifact> m_artifact;
    SagaReviewGridServices m_services;
    State m_state = State::Skeleton;
    int m_renderedVersion = -1;
    bool m_busy = false;
    bool m_reworkOpen = false;
    QString m_guidance; // survives the bar's rebuilds
    bool m_firstWaveBusy = false;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bar = nullptr;
    TextActionButton *m_selectReady = nullptr;
    TextActionButton *m_clearSelection = nullptr;
    QList<QPointer<ReviewRowTile>> m_tiles;
};
