#pragma once

#include "models/dashboard/preview_tone.h"
#include "utils/json_member.h"
#include "utils/ordered_json_writer.h"

#include <nlohmann/json.hpp>

// The "tone" key of the preview records' field tables: a strict text whose
// unknown words, like none, are neutral, written back as its word.
// Included by sources only: it pulls in the whole of nlohmann/json.
inline PreviewTone previewToneField(const json::Member &member)
{
    return previewToneFromName(json::member::optString(member));
}

inline OrderedJson previewToneWord(PreviewTone tone)
{
    return ordered_json::text(toWire(tone));
}
