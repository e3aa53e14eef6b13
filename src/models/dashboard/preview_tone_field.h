#pragma once

#include "models/dashboard/preview_tone.h"
#include "utils/ordered_json_writer.h"

#include <nlohmann/json.hpp>

// The "tone" key of the preview records' field tables, read with
// record::wordField<previewToneFromName> (a strict text whose unknown words,
// like none, are neutral) and written back as its word.
// Included by sources only: it pulls in the whole of nlohmann/json.
inline OrderedJson previewToneWord(PreviewTone tone)
{
    return ordered_json::text(toWire(tone));
}
