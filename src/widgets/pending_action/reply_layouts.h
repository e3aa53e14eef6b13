#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

class PendingReviewController;
class QWidget;

// What a layout's buttons and editors call back into the page.
struct ReviewLayoutActions
{
    std::function<void()> approve;
    std::function<void()> decline;
    std::function<void(const QString &)> draftEdited;

    // Posts: the post's own endpoints and the helps for posting by hand.
    std::function<void()> postNow;
    std::function<void()> markAsPosted;
    std::function<void()> declinePost;
    std::function<void()> copyText;
    std::function<void(int mediaKind)> download; // PendingReviewController::MediaKind
    std::function<void()> openPlatform;
    // Multi-recipient sends.
    std::function<void(const QJsonObject &)> toggleRecipient;
    std::function<void()> approveSelected;
    std::function<void()> approveAll;
    // E-mail replies: the field writes through on every change.
    std::function<void(const QString &)> emailEdited;
    std::function<void()> sendEmail;
    // Calendar answers are the workspace owner's to give.
    bool calendarLeader = false;
    std::function<void()> editOnCalendar;
    std::function<void()> proposeNewTime;
    // Rule-drafted messages.
    std::function<void(const QString &)> pickChannel;
    std::function<void(const QString &)> chooseOption;
    std::function<void()> approveDecision;
    std::function<void()> declineDecision;
    std::function<void()> refine;
    // An in-app location from the record (a rule's page, a settings page).
    std::function<void(const QString &)> openLocation;
};

// The payload of a generic action as lines of "key: value" (keys in the
// order the object keeps them), or the value's own text form.
QString stringifyReviewPayload(const QJsonValue &value);
// The payload of the record in a reply as sent, in the service's key order;
// fallback (the record as read) when the reply holds no readable record.
QString stringifyReviewPayload(const QByteArray &recordReply, const QJsonValue &fallback);

// "3h ago", "just now", or the date (yyyy-mm-dd) from a week on; text that
// is no date is shown as it is.
QString humanizeReviewDate(const QString &iso, const QDateTime &now = QDateTime::currentDateTime());

QString humanizeMessageMode(const QString &mode);

// The layouts of the kinds that carry no data of their own beyond a reason
// and those that answer one person: each a scrolling-ready column.
QWidget *buildGenericContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
QWidget *buildDmReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
QWidget *buildCommentReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
QWidget *buildReviewReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions);

QString reviewProviderLabel(const QString &provider);
// Filled and empty stars out of five ("—" without a rating); values outside
// the scale are held to it.
QString reviewStarLine(const QJsonValue &rating);
