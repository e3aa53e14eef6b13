#pragma once

#include "services/chat/stream_event.h"

#include <QByteArrayView>
#include <memory>

// Reads a chat stream event that is a plain text token straight into a
// StreamEvent, without building a JSON object for it: a token carries
// exactly "type" ("progress"), a non-empty "text" and "metadata" with its
// "type" ("llm_token" or "reasoning_token") and, optionally, the booleans
// "isSynthesis" and "segmentBoundary". Anything else (another key, a value
// of another kind, a repeated key, any syntax the parser refuses) is
// declined, and the caller decodes the event as a JSON object as before, so
// a declined event behaves exactly as it did. The parser is simdjson's, with
// the processor's fastest kernels chosen at run time.
class StreamTokenDecoder
{
public:
    StreamTokenDecoder();
    ~StreamTokenDecoder();
    StreamTokenDecoder(const StreamTokenDecoder &) = delete;
    StreamTokenDecoder &operator=(const StreamTokenDecoder &) = delete;

    // The payload is one event's JSON text (valid UTF-8). True when it was a
    // token; then `out` holds it. False leaves `out` unspecified.
    bool decode(QByteArrayView payload, StreamEvent &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
