#pragma once

#include "utils/document_format_detector.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// Opens a linked document in the side panel. The panel installs itself; with
// none installed, document links go to the browser like any other.
class DocumentLinkOpener
{
public:
    virtual ~DocumentLinkOpener() = default;

    // Raised by every open that begins.
    virtual int openGeneration() const = 0;
    // Throws when the document cannot be opened; the panel keeps the error.
    virtual QCoro::Task<void> openFromUrl(QUrl url, DocumentFormat format, std::optional<QString> title) = 0;
    virtual void closeIfStillOnGeneration(int generation) = 0;

    static DocumentLinkOpener *current();
    static void install(DocumentLinkOpener *opener);
};
