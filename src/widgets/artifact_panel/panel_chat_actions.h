#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class DioClient;
class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class CleanButton;

// Convert and Publish call no service of their own: each sends one plain
// user turn into the conversation, naming the open document and the
// fingerprint of its content at that moment.
struct PanelChatTurn
{
    QString text;
    QString activeArtifactId;
    QString fingerprint;
};
// Answers true when the turn was taken.
using PanelChatSender = std::function<QCoro::Task<bool>(PanelChatTurn turn)>;

enum class ConvertTarget { Illustration, Narration, Slides };
enum class PublishArtifactKind { Deck, Image, Video, Markdown };

namespace PanelChatText {
QString convertInstruction(ConvertTarget target, const std::optional<QString> &chapter);
// The platforms offered for a kind, in display order.
QStringList publishPlatforms(PublishArtifactKind kind);
QString platformLabel(const QString &key);
// "A", "A and B", "A, B, and C".
QString joinWithAnd(const QStringList &labels);
QString publishInstruction(const QStringList &keys, const QString &note);
} // namespace PanelChatText

// "What should I make from this?": a target and, for a document with
// chapters, the scope. Create (or Enter) closes the sheet with
// {"target": int, "chapter": text or absent}; Cancel or Escape with nothing.
class ConvertSheet : public QWidget
{
    Q_OBJECT

public:
    ConvertSheet(const QStringList &chapters, QWidget *parent = nullptr);

    void select(ConvertTarget target);
    void selectChapter(std::optional<QString> chapter);
    ConvertTarget target() const { return m_target; }
    void submit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ConvertTarget m_target = ConvertTarget::Illustration;
    QButtonGroup *m_targets = nullptr;
    QComboBox *m_chapters = nullptr;
};

// "Where should this go?": the platforms with a connected account can be
// ticked, in the order ticked; an optional note. Publish (or Enter outside
// the note) closes with {"keys": list, "note": text}.
class PublishSheet : public QWidget
{
    Q_OBJECT

public:
    PublishSheet(PublishArtifactKind kind, QWidget *parent = nullptr);

    // The provider keys with their connected flag; until then it loads.
    void setConnections(const QHash<QString, bool> &connected);
    bool isLoading() const { return m_loading; }
    void toggle(const QString &key);
    QStringList selected() const { return m_selected; }
    QPlainTextEdit *note() const { return m_note; }
    void submit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildRows();

    QStringList m_platforms;
    QHash<QString, bool> m_connected;
    QStringList m_selected;
    bool m_loading = true;
    QWidget *m_rows = nullptr;
    QPlainTextEdit *m_note = nullptr;
    CleanButton *m_publish = nullptr;
};

class FloatingComposerSession;

namespace PanelChatActions {
// Sends into the chat the floating composer has attached; none while it has
// no chat.
PanelChatSender composerSender(QPointer<FloatingComposerSession> composer);
// The connections service's accounts over that client: provider key and
// whether it is connected.
QCoro::Task<QHash<QString, bool>> connectedAccounts(DioClient *client);
// Opens the sheet over the context, then sends the turn; a toast tells how
// it went while the context is still there. Returns whether a turn was sent.
QCoro::Task<bool> convert(QPointer<QWidget> context, PanelChatSender sender, QString backendArtifactId,
    std::function<QString()> fingerprint, QString markdown);
// connections: the provider keys and whether each is connected.
QCoro::Task<bool> publish(QPointer<QWidget> context, PanelChatSender sender, QString backendArtifactId,
    PublishArtifactKind kind, std::function<QString()> fingerprint,
    std::function<QCoro::Task<QHash<QString, bool>>()> connections);
} // namespace PanelChatActions
