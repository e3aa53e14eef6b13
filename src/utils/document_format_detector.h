#pragma once

#include <QString>
#include <optional>

enum class DocumentFormat { Markdown, Csv, Xlsx, Image, Video, Audio, Pdf, Docx, Pptx, Deck };

namespace DocumentFormatDetector {
// The icon-font glyph of a bound document's kind, ignoring case: csv, xlsx,
// image, video and audio their own; docx, pptx, pdf, markdown, md and txt the
// document glyph; deck the presentation glyph; anything else a plain file.
char32_t iconForKind(const QString &kind);

// The format a URL names: by its path's extension, else its "format" or
// "ext" query parameter, else "pdf" for a signed expiring storage URL whose
// last path segment is "pdf". None when the URL does not parse.
std::optional<DocumentFormat> fromUrl(const QString &url);
// The format a file extension or format name stands for ("md", "pdf").
std::optional<DocumentFormat> fromName(const QString &name);
// A bound document's kind, matched exactly: "markdown", "csv", "xlsx",
// "image", "video", "audio", "pdf", "docx", "pptx", "deck"; none otherwise.
std::optional<DocumentFormat> fromKind(const QString &kind);
// The format's own word ("markdown", "csv", ...), the one fromKind reads.
QString wireName(DocumentFormat format);
} // namespace DocumentFormatDetector
