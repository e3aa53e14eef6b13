/*
 * Reads a token event's JSON into StreamEvent fields in one pass over its keys, and turns such
 * fields back into JSON. decode() checks the top level and passes "metadata" to readMetadata(),
 * which passes the booleans to readBool(); a false from either ends the decode at once, with the
 * event perhaps half filled. The parser and the input buffer sit in State and are reused by each
 * decode, so two decodes must not run on one decoder at the same time.
 */
#include "services/chat/stream_token_decoder.h"

#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <vector>

// An unset boolean is left out instead of written as false, so "not sent" and "sent as false" stay
// apart. An Llm token with text "Hi" and synthesis true gives {"type": "progress", "text": "Hi",
// "metadata": {"type": "llm_token", "isSynthesis": true}}. Nothing is lost for a decoded token,
// because decode() declines events with other keys: a key newly accepted there needs a field and a
// line here.
QJsonObject StreamEvent::toObject() const
{
    if (token == Token::None)
        return object;
    QJsonObject metadata { { QStringLiteral("type"),
        token == Token::Llm ? QStringLiteral("llm_token") : QStringLiteral("reasoning_token") } };
    if (synthesis)
        metadata.insert(QStringLiteral("isSynthesis"), *synthesis);
    if (segmentBoundary)
        metadata.insert(QStringLiteral("segmentBoundary"), *segmentBoundary);
    return QJsonObject { { QStringLiteral("type"), QStringLiteral("progress") }, { QStringLiteral("text"), text },
        { QStringLiteral("metadata"), metadata } };
}

struct StreamTokenDecoder::State
{
    simdjson::dom::parser parser;
    // The parser reads a little past the end of its input, so each payload is
    // copied into this padded buffer, which keeps its size between events.
    std::vector<char> padded;
};

StreamTokenDecoder::StreamTokenDecoder()
    : m_state(std::make_unique<State>())
{ }

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
StreamTokenDecoder::~StreamTokenDecoder() = default;

namespace {

bool readBool(simdjson::dom::element value, std::optional<bool> &into)
{
    bool flag = false;
    // The optional doubles as the "already seen" mark, which works only because decode() resets
    // both optionals before it reads the metadata.
    if (into || value.get_bool().get(flag) != simdjson::SUCCESS)
        return false; // repeated, or not a boolean
    into = flag;
    return true;
}

// The metadata of a token: its kind and the two optional booleans, nothing else.
bool readMetadata(simdjson::dom::element value, StreamEvent &out)
{
    simdjson::dom::object metadata;
    if (value.get_object().get(metadata) != simdjson::SUCCESS)
        return false;
    bool kindSeen = false;
    for (const simdjson::dom::key_value_pair field : metadata) {
        if (field.key == "type") {
            std::string_view kind;
            if (kindSeen || field.value.get_string().get(kind) != simdjson::SUCCESS)
                return false;
            kindSeen = true;
            if (kind == "llm_token")
                out.token = StreamEvent::Token::Llm;
            else if (kind == "reasoning_token")
                out.token = StreamEvent::Token::Reasoning;
            else
                return false;
        } else if (field.key == "isSynthesis") {
            if (!readBool(field.value, out.synthesis))
                return false;
        } else if (field.key == "segmentBoundary") {
            if (!readBool(field.value, out.segmentBoundary))
                return false;
        } else {
            return false;
        }
    }
    // Metadata without a "type", such as {"isSynthesis": true} or {}, is declined here.
    return kindSeen;
}

} // namespace

bool StreamTokenDecoder::decode(QByteArrayView payload, StreamEvent &out)
{
    const size_t size = size_t(payload.size());
    std::vector<char> &padded = m_state->padded;
    // The buffer only grows: a short event after a long one leaves the old bytes behind its own,
    // and the size passed to the parser keeps them out.
    if (padded.size() < size + simdjson::SIMDJSON_PADDING)
        padded.resize(size + simdjson::SIMDJSON_PADDING);
    std::memcpy(padded.data(), payload.data(), size);
    simdjson::dom::object event;
    // The false tells simdjson not to make its own padded copy, since the buffer already has the
    // padding. An error in parsing carries through the chain, so one check covers both broken JSON
    // and a top level that is no object.
    if (m_state->parser.parse(padded.data(), size, false).get_object().get(event) != simdjson::SUCCESS)
        return false;
    // Clears what an earlier event may have left in a reused `out`. The text needs no reset, as an
    // accepted token has always overwritten it.
    out.token = StreamEvent::Token::None;
    out.synthesis.reset();
    out.segmentBoundary.reset();
    out.object = QJsonObject();
    bool typeSeen = false;
    bool textSeen = false;
    bool metadataSeen = false;
    for (const simdjson::dom::key_value_pair field : event) {
        if (field.key == "type") {
            std::string_view type;
            if (typeSeen || field.value.get_string().get(type) != simdjson::SUCCESS || type != "progress")
                return false;
            typeSeen = true;
        } else if (field.key == "text") {
            std::string_view text;
            // An empty token is no token to the chat: it is read as an object.
            if (textSeen || field.value.get_string().get(text) != simdjson::SUCCESS || text.empty())
                return false;
            textSeen = true;
            // The view points into the parser's memory, which the next parse reuses, so the text
            // is copied out here.
            out.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
        } else if (field.key == "metadata") {
            if (metadataSeen || !readMetadata(field.value, out))
                return false;
            metadataSeen = true;
        } else {
            return false;
        }
    }
    // The keys may come in any order, but all three must have been there.
    return typeSeen && textSeen && metadataSeen;
}
