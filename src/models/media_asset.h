#pragma once

#include <QString>
#include <optional>

enum class MediaAssetType { image, video };

// An image or a video given by address, as ads, tasks and chat cards carry it.
struct MediaAsset
{
    MediaAssetType type = MediaAssetType::image;
    QString url;
    // A video's still; used only when set and not empty.
    std::optional<QString> thumbnailUrl;
    std::optional<double> aspectRatio;

    // What a tile shows: a video's thumbnail when it has one, else the url.
    QString displayUrl() const
    {
        if (type == MediaAssetType::video && thumbnailUrl && !thumbnailUrl->isEmpty())
            return *thumbnailUrl;
        return url;
    }
    bool operator==(const MediaAsset &) const = default;
};
