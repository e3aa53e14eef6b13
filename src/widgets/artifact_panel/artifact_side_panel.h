#pragma once

#include "utils/document_format_detector.h"

#include <QPointer>
#include <QWidget>

class ArtifactPanelController;
class CleanButton;
class ElegantLabel;
class QStackedWidget;
class QVBoxLayout;

// The side panel beside a transcript: it draws what the app-wide
// ArtifactPanelController holds (an open in progress, its error, or the
// open document) and hides itself when the controller says it is not
// shown. A markdown or CSV document shows a read-only preview; the formats
// that need the document studio say so and offer the link outside.
class ArtifactSidePanel : public QWidget
{
    Q_OBJECT

public:
    enum class State { Hidden, Loading, Error, Preview, Placeholder };

    explicit ArtifactSidePanel(ArtifactPanelController *controller, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QString title() const;
    // "PDF", "Markdown", ...; empty while nothing is open.
    QString formatLabel() const;
    // The text of the error, the placeholder or the preview shown.
    QString bodyText() const;
    // Opens the document's link in the browser (the placeholder's button).
    void openOutside();

    static QString labelFor(const std::optional<DocumentFormat> &format);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void showDocument();

    QPointer<ArtifactPanelController> m_controller;
    State m_state = State::Hidden;
    QString m_shownDocumentId;
    ElegantLabel *m_title = nullptr;
    ElegantLabel *m_format = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    ElegantLabel *m_loadingText = nullptr;
    QWidget *m_messagePage = nullptr;
    ElegantLabel *m_message = nullptr;
    CleanButton *m_openOutside = nullptr;
    QWidget *m_previewPage = nullptr;
    QVBoxLayout *m_previewLayout = nullptr;
    QWidget *m_preview = nullptr;
    QString m_previewText;
};
