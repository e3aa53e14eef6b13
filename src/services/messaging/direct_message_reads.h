#pragma once

#include "models/social_dm_message.h"

#include <QJsonValue>

namespace directmessages {

// One page of a thread's messages from its reply: the page sits in "data"
// when the reply is enveloped, else it is the reply; a reply holding no
// object is an empty page.
SocialMessagesResponse readPage(const QJsonValue &body);

} // namespace directmessages
