#pragma once

#include "models/social/sm_account.h"
#include "widgets/page/list_page.h"

#include <optional>

// The user's connected social accounts as cards, narrowed by any number of
// platform chips (none picked: all); a card opens that account's page.
class YourActivityPage : public ListPage<SMAccount>
{
    Q_OBJECT

public:
    explicit YourActivityPage(const PageContext &context, QWidget *parent = nullptr);

    // The platform words the chips offer, in their order.
    static QStringList platforms();
    // "Facebook", "Twitter / X", ...; the word itself for any other.
    static QString platformLabel(const QString &word);
    // The icon under assets/icons for a platform in any case, else "account".
    static QString platformIcon(const QString &platform);
    // The card's name: the display name, else the username, else the platform.
    static QString cardName(const SMAccount &account);
    // "/your-activity/" + the platform in lower case + "/" + the platform
    // user id (else the id), both as encoded segments; none when either
    // cannot be one, so nothing opens.
    static std::optional<QString> accountLocation(const SMAccount &account);
    // Whether the account is shown for the picked platform words.
    static bool shownFor(const SMAccount &account, const QStringList &picked);

private:
    static Spec spec();
    static Rows rows();
};
