#pragma once

#include "models/thinking_round.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QVBoxLayout;
class QVariantAnimation;

struct ReasoningBoxParams
{
    QList<ThinkingRound> rounds;
    QList<QJsonValue> sources; // only the maps count
    std::optional<QString> statusMessage;
    std::optional<QString> durationLabel;
    bool isStreaming = false;
    bool hasContent = false;

    bool isLive() const { return isStreaming && !hasContent && !durationLabel; }
    int sourceCount() const;
};

// What the assistant thought and ran for one message: a live capsule with a
// breathing monogram while the turn streams, a quiet settled line after, and
// on a tap a timeline of reasoning and tool rows. It only reads the values
// it is given.
class ReasoningBox : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Nothing, MinimalIndicator, Capsule };

    explicit ReasoningBox(QWidget *parent = nullptr);

    // Compares with the last values: leaving the live state folds the box
    // and stops the breathing at full opacity.
    void setParams(const ReasoningBoxParams &params);
    const ReasoningBoxParams &params() const { return m_params; }

    Look look() const { return m_look; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString capsuleText() const;
    qreal monogramOpacity() const { return m_breath; }
    bool isBreathing() const;
    // Stops the breathing at a value, for screenshots.
    void setBreathForTesting(qreal opacity);

    // The timeline panel fades and grows from its top left over 200 ms:
    // its opacity and its share of the full height, 0 folded and 1 open.
    qreal panelOpacity() const;
    qreal panelReveal() const;
    bool isPanelAnimating() const;
    // Whether the row with this key is still sliding in.
    bool isRowEntering(const QString &key) const;
    // How far a row's own body is shown (0 folded … 1 open) and whether that
    // is still changing; nothing when the row has no body built.
    std::optional<qreal> rowBodyReveal(const QString &key) const;
    bool isRowBodyAnimating(const QString &key) const;

    // The keys of the rows built now, in order; each row's unfolded flag.
    QStringList rowKeys() const;
    bool isRowExpanded(const QString &key) const { return m_rowExpanded.value(key); }
    void setRowExpanded(const QString &key, bool expanded);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class PanelHost;

    void rebuild();
    void rebuildPanel();
    void updateBreathing();
    // Folding destroys the rows, and with them each row's own state.
    void dropRows();

    ReasoningBoxParams m_params;
    Look m_look = Look::Nothing;
    bool m_expanded = false;
    qreal m_breath = 1.0;
    QVariantAnimation *m_breathing = nullptr;
    QWidget *m_content = nullptr;
    PanelHost *m_panelHost = nullptr;
    QStringList m_rowKeys;
    QHash<QString, bool> m_rowExpanded;
    // When each row first appeared: a row plays its entrance once, and a
    // rebuild while it plays carries the entrance on where it was.
    QHash<QString, qint64> m_rowShownAt;
    // When each row's own body last opened or folded (the box's clock).
    QHash<QString, qint64> m_rowToggledAt;
    QElapsedTimer m_clock;
};
