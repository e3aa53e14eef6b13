#pragma once

#include "services/pending_actions/review_downloads.h"
#include "theme/ui/file_dialogs.h"

#include <QDir>
#include <QList>
#include <QString>

// Answers the "Save document" dialog as a user would who keeps the
// suggested name in the folder offered, taking a free name beside a file
// already there; or cancels. Remembers what each dialog offered. Installed
// for its own lifetime.
class AnsweringSaveDialog : public SaveDocumentDialog
{
public:
    struct Offer
    {
        QString name;
        QString extension;
        QString folder;
    };

    AnsweringSaveDialog() { install(this); }
    ~AnsweringSaveDialog() override { install(nullptr); }

    QCoro::Task<std::optional<QString>> choose(
        QWidget *, QString suggestedName, QString extension, QString folder) override
    {
        offers.append({ suggestedName, extension, folder });
        if (cancels)
            co_return std::nullopt;
        QDir().mkpath(folder);
        co_return reviewdownloads::freePath(folder, suggestedName);
    }

    QList<Offer> offers;
    bool cancels = false;
};
