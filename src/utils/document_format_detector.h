#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class DocumentFormat { Markdown, Csv, Xlsx, Image, Video, Audio, Pdf, Docx, Pptx, Deck };

namespace DocumentFormatDetector {
// The icon-font glyph of a bound document's kind, ignoring case: csv, xlsx,
// image, video and audio their own; docx, pptx, pdf, markdown, md and txt the
// document glyph; deck the presentation glyph; anything else a plain file.
char32_t iconForKind(const QString &kind);

// By the path, else (when bytes are given) by the bytes.
std::optional<DocumentFormat> detect(const QString &path, const std::optional<QByteArray> &bytes = std::nullopt);
// By the extension after the last dot of the whole lower-cased text (so a dot
// in the query hides the path's extension); ".zidaz.html" before the query
// is a deck.
std::optional<DocumentFormat> fromPath(const QString &path);
// %PDF is a pdf, any zip a spreadsheet; text whose first 1024 bytes hold at
// least one line feed and two commas per line is csv; any other non-empty
// bytes markdown.
std::optional<DocumentFormat> fromBytes(const QByteArray &bytes);
// The format a URL names: by its path, else its "format" or "ext" query
// parameter, else "pdf" for a signed expiring storage URL whose last path
// segment is "pdf". None when the URL does not parse.
std::optional<DocumentFormat> fromUrl(const QString &url);
// The format a lower- or upper-case file extension stands for ("md", "pdf").
std::optional<DocumentFormat> fromName(const QString &name);
// A bound document's kind, matched exactly: "markdown", "csv", "xlsx",
// "image", "video", "audio", "pdf", "docx", "pptx", "deck"; none otherwise.
std::optional<DocumentFormat> fromKind(const QString &kind);
// The format's own word ("markdown", "csv", ...), the one fromKind reads.
QString wireName(DocumentFormat format);
// "DocumentFormat.csv": the form error messages carry.
QString textForm(DocumentFormat format);

// Shown from its link rather than downloaded into an editing buffer: every
// format but markdown, csv and xlsx.
bool isMedia(DocumentFormat format);
// The Content-Type of a save.
QByteArray mimeType(DocumentFormat format);
// File names and the save dialog's filter; a deck's is "zidaz.html".
QString extension(DocumentFormat format);
} // namespace DocumentFormatDetector
