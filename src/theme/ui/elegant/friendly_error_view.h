#pragma once

#include "utils/error_translation.h"

#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

class ElegantCard;
class ElegantLabel;
class PrimaryButton;

// What a page shows instead of its content when loading failed: the failure
// in the assistant's words and the one button that fits it (try again, open
// the connections, sign in, or none). The failure is translated once.
class FriendlyErrorView : public QWidget
{
    Q_OBJECT
public:
    FriendlyErrorView(const std::exception &error, std::optional<QString> what = std::nullopt,
        std::function<void()> onRetry = {}, QWidget *parent = nullptr);
    FriendlyErrorView(const FailureDetails &failure, std::optional<QString> what = std::nullopt,
        std::function<void()> onRetry = {}, QWidget *parent = nullptr);
    // A failure already put into words (a resource's error).
    FriendlyErrorView(FriendlyError error, std::function<void()> onRetry, QWidget *parent = nullptr);
    // With a button of the page's own words in place of the failure's.
    FriendlyErrorView(
        FriendlyError error, QString actionLabel, std::function<void()> onAction, QWidget *parent = nullptr);

    const FriendlyError &error() const { return m_error; }
    ElegantCard *card() const { return m_card; }
    // Nothing for a failure that offers no action.
    PrimaryButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(std::function<void()> onRetry, const QString &actionLabel = {});
    int sideInset(int width) const;

    FriendlyError m_error;
    ElegantCard *m_card = nullptr;
    PrimaryButton *m_button = nullptr;
};
