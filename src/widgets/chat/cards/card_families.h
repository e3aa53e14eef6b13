#pragma once

class PayloadKindSet;

// What the chat cards bring to the transcript: the broadcast batch approval
// payload kind (its body and both answers), the source and subject
// prerequisite kinds (when a prerequisite card factory is installed), the
// strategy draft and content card rows, and the link cards the markdown view
// draws for standalone links. Called once, by registerDefaultPayloadKinds.
void addChatCardFamilies(PayloadKindSet &set);
