#pragma once

class PendingReviewController;
class QWidget;
struct ReviewLayoutActions;

// A drafted reply to an e-mail: who wrote and what, what the assistant makes
// of it, and the reply in an editable field; "Send reply" sends the field as
// it reads, and stays off while it is empty.
QWidget *buildEmailReplyContent(const PendingReviewController &review, const ReviewLayoutActions &actions);
