#pragma once

#include "models/social/sm_account.h"
#include "widgets/page/list_page.h"

#include <optional>

class ElegantListControls;
class ElegantLabel;

// The user's connected social accounts as a grid of cards (three columns
// above 900 px, two above 500, else one) under a line counting them and a
// platform pill whose menu picks any number of platforms (none: all); a card
// opens that account's page.
class YourActivityPage : public ListPage<SMAccount>
{
    Q_OBJECT

public:
    explicit YourActivityPage(const PageContext &context, QWidget *parent = nullptr);

    // The platform words the filter offers, in their order.
    static QStringList platforms();
    // The filter's options: the platforms the user has an account on first,
    // then the others, each group in the order above.
    static QStringList platformOptions(const QList<SMAccount> &accounts);
    // "3 connected accounts"; "2 Instagram accounts" for one platform picked,
    // "5 accounts" for several.
    static QString subtitle(qsizetype shown, const QStringList &picked);
    static int gridColumns(int width);
    ElegantListControls *filterControls() const { return m_controls; }
    // "Facebook", "Twitter / X", ...; the word itself for any other.
    static QString platformLabel(const QString &word);
    // An account's platform as a card names it: a listed one's label in any
    // letter case ("twitter": "Twitter / X"), any other as received.
    static QString accountLabel(const QString &platform);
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

protected:
    QList<KeyedColumn::Entry> rowEntries() const override;

private:
    YourActivityPage(const PageContext &context, QWidget *header, QWidget *parent);
    static Spec spec(QWidget *header);
    static Rows rows(DioClient &http);
    // The line and the pill again (loaded accounts or a pick changed).
    void showFilter();

    ElegantLabel *m_subtitle = nullptr;
    ElegantListControls *m_controls = nullptr;
};
