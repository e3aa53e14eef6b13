#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class ArtifactPanelController;
class ArtifactViewModeController;
class FloatingComposerSession;
struct OpenArtifact;

// Which view the panel's body builds for the open document, chosen by the
// artifact's kind word (Artifact::kind(): "markdown", "csv", "xlsx", "pdf",
// "image", "video", ...; a campaign review is "saga-review-grid"). A view
// gets the document and the panel's view mode, is built once per artifact
// object and is destroyed when another artifact opens. Views write into the
// buffer and never mark it clean: saving goes through the controller.
//
// The markdown view, the table grid and the video editor are installed with
// the table; a format's own view (workbook, medium, review grid) is added
// with install(), which
// replaces whatever was there for that kind. A kind with no view gets the
// panel's plain "can't show this here" card with its download offer.
class FormatEditorRegistry
{
public:
    struct Context
    {
        ArtifactPanelController *controller = nullptr;
        const OpenArtifact *open = nullptr;
        ArtifactViewModeController *viewMode = nullptr;
        // The chat the panel answers into (a campaign review's decisions).
        FloatingComposerSession *composer = nullptr;
    };
    using Factory = std::function<QWidget *(const Context &context, QWidget *parent)>;

    // The app-wide table, with the panel's own markdown view in it.
    static FormatEditorRegistry &instance();

    void install(const QString &kind, const Factory &factory);
    void remove(const QString &kind);
    bool has(const QString &kind) const;
    // The kind word the table is keyed by for this document.
    static QString kindOf(const OpenArtifact &open);
    // The view for the document, or nullptr when its kind has none.
    QWidget *create(const Context &context, QWidget *parent) const;

private:
    QHash<QString, Factory> m_factories;
};
