#pragma once

#include <QColor>
#include <QString>

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// A leader's post for a social platform: who asks, the post's text, media
// and documents, then either "Post Now" (the service posts it) or the helps
// for posting it by hand and "Mark as posted".
QWidget *buildPostContent(const PendingReviewController &review, const ReviewLayoutActions &actions);

// platformConfig.platformName, else the platform word upper-cased, else
// "Platform".
QString postPlatformName(const PendingReviewController &review);
QColor postPlatformColor(const QString &platform);
