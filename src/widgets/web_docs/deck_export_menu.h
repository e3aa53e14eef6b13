#pragma once

#include "theme/ui/popup_placement.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DeckArtifact;
class DioClient;
class ElegantPopupHandle;
class QWidget;

// A deck's export, for the panel header and the editor page alike: the menu
// of formats under the Export control, and the export itself (the service
// converts, the file is fetched and saved in the downloads folder beside any
// of the same name, and the user is told how it went).
class DeckExportMenu
{
public:
    struct Options
    {
        // "Images (.png)" besides PowerPoint and PDF.
        bool offerImages = true;
        int menuWidth = 200;
        PopupAlign align = PopupAlign::start;
    };

    explicit DeckExportMenu(Options options);
    ~DeckExportMenu();
    DeckExportMenu(const DeckExportMenu &) = delete;
    DeckExportMenu &operator=(const DeckExportMenu &) = delete;

    bool isOpen() const;
    // Opens the menu under `anchor`, or closes it when it is open. A pick
    // closes it and runs `onPick` with "pptx", "pdf" or "png".
    void toggle(QWidget *anchor, std::function<void(const QString &format)> onPick);

    // Exports `deck` as `format` (with the scale of an image export) under
    // a name from `title`. A format the service has not got ready says so
    // under `unavailableTitle`. The path written; empty when it failed or
    // `context` went away.
    static QCoro::Task<QString> run(DioClient *http, QPointer<QWidget> context, std::shared_ptr<DeckArtifact> deck,
        QString title, QString format, std::optional<int> scale, QString unavailableTitle);

private:
    Options m_options;
    // Shared with the menu's callback, which outlives neither this nor its owner.
    std::shared_ptr<ElegantPopupHandle> m_menu;
};
