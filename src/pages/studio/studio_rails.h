#pragma once

#include "models/work/project.h"
#include "widgets/artifact_panel/panel_chat_actions.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ArtifactPanelController;
class DioClient;
class CircularLoader;
class ElegantLabel;
class ElegantPopupHandle;
class MarkdownBuffer;
class PanelBusyIndicator;
class PanelIconButton;
class QLineEdit;
class QVBoxLayout;

// The studio's "Download" menu: the markdown as it is, or converted on the
// server to PDF or Word. While a conversion runs the button gives way to
// its busy form, so a tap then does nothing.
class StudioDownloadAsButton : public QWidget
{
    Q_OBJECT

public:
    enum class Target { Native, Pdf, Docx };

    StudioDownloadAsButton(ArtifactPanelController *controller, QString folder, QWidget *parent = nullptr);
    ~StudioDownloadAsButton() override;

    bool isBusy() const;
    bool isMenuOpen() const;
    QStringList menuLabels() const { return m_labels; }
    PanelIconButton *button() const { return m_button; }
    void toggleMenu();
    // The path written, or none after a failure (told as "Could not export").
    QCoro::Task<std::optional<QString>> handle(Target target);

private:
    void refresh();

    QPointer<ArtifactPanelController> m_controller;
    QString m_folder;
    PanelIconButton *m_button = nullptr;
    PanelBusyIndicator *m_busy = nullptr;
    QStringList m_labels;
    std::unique_ptr<ElegantPopupHandle> m_menu;
};

// The studio's "More" menu: "Save as new document" and, while the buffer has
// unsaved changes, "Discard changes". The rows are fixed when it opens.
class StudioManuscriptKebabMenu : public QWidget
{
    Q_OBJECT

public:
    enum class Action { SaveAsNew, Discard };

    StudioManuscriptKebabMenu(ArtifactPanelController *controller, MarkdownBuffer *buffer, QWidget *parent = nullptr);
    ~StudioManuscriptKebabMenu() override;

    bool isMenuOpen() const;
    QStringList menuLabels() const { return m_labels; }
    PanelIconButton *button() const { return m_button; }
    void showMenu();
    QCoro::Task<void> handle(Action action);

private:
    QPointer<ArtifactPanelController> m_controller;
    QPointer<MarkdownBuffer> m_buffer;
    PanelIconButton *m_button = nullptr;
    QStringList m_labels;
    std::unique_ptr<ElegantPopupHandle> m_menu;
};

// "About this work": the project's summary and files beside the work, read
// once when the rail is made.
class AboutThisWorkRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static QString nothingYetText() { return QStringLiteral("Nothing here yet."); }

    // The project's context is read over `http`.
    AboutThisWorkRail(DioClient &http, QString projectId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // What the body shows: the trimmed summary (empty when none), the file
    // names, or the single line "Nothing here yet.".
    QString summaryText() const;
    QStringList fileNames() const;
    bool showsNothingYet() const;

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<void> load(QPointer<AboutThisWorkRail> self, DioClient *http, QString projectId);
    void buildBody();

    bool m_loading = true;
    std::optional<ProjectContext> m_context;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

// The bar under the work through which the user asks the assistant for a
// change: one turn into the composer's conversation, naming the document
// and the fingerprint of its content at the moment of sending.
class AskTavoDock : public QWidget
{
    Q_OBJECT

public:
    AskTavoDock(PanelChatSender sender, QString backendArtifactId, std::function<QString()> fingerprint,
        QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    bool isSending() const { return m_sending; }
    PanelIconButton *sendButton() const { return m_send; }
    QCoro::Task<void> send();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PanelChatSender m_sender;
    QString m_backendId;
    std::function<QString()> m_fingerprint;
    bool m_sending = false;
    QLineEdit *m_field = nullptr;
    PanelIconButton *m_send = nullptr;
    CircularLoader *m_spinner = nullptr;
};
