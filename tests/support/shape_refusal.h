#pragma once

#include "utils/json_reader.h"

#include <string>

// What a read is refused with: the JsonShapeError's message, empty when the
// read goes through. A table of replies with several wrong keys checks with
// it which key a record reads first.
template<typename Read> std::string shapeRefusal(Read &&read)
{
    try {
        (void)read();
    } catch (const JsonShapeError &error) {
        return error.what();
    }
    return {};
}

// Whether a refusal is for `key`: the strict readers' messages open with the
// key in quotes.
inline bool refusedFor(const std::string &refusal, const char *key)
{
    return refusal.rfind('"' + std::string(key) + '"', 0) == 0;
}
