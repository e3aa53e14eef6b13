#pragma once

#include <QString>

// Toast texts that the review page and the review list show alike.
namespace reviewnotices {

inline const QString tryAgain = QStringLiteral("Please try again.");
// An approve whose outcome the service never confirmed.
inline const QString unconfirmedTitle = QStringLiteral("We couldn't confirm the approval");
inline const QString unconfirmedMessage = QStringLiteral("Here is where this approval stands now.");
// A 501: the service cannot carry this kind out yet and keeps the draft.
inline const QString notReadyTitle = QStringLiteral("Not ready to send yet");
inline const QString notReadyMessage = QStringLiteral("We are still wiring this up. Your draft is saved.");

} // namespace reviewnotices
