#pragma once

#include "models/oauth_assets.h"
#include "widgets/oauth/oauth_connect_launcher.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

class DioClient;
class ElegantLabel;
class PrimaryButton;
class QVBoxLayout;
class QVariantAnimation;
class TextActionButton;

// What the picker says and shows for a provider.
struct AssetPickerProviderMeta
{
    QString displayName;
    QString noun;
    QColor brandColor;
    std::optional<QString> icon; // none: the generic glyph

    static AssetPickerProviderMeta forProvider(const QString &provider);
};

// One page of the list: a checkbox, the name and, for a page already
// added, "Already added" (such a row ignores taps).
class OAuthAssetRow : public QWidget
{
    Q_OBJECT
public:
    OAuthAssetRow(const OAuthAvailableAsset &asset, int position, QWidget *parent = nullptr);

    const OAuthAvailableAsset &asset() const { return m_asset; }
    bool isChecked() const { return m_asset.attached || m_selected; }
    void setSelected(bool selected);
    QColor backgroundColor() const;

    QSize sizeHint() const override;

signals:
    void tapped(const QString &assetId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor restingBackground() const;

    OAuthAvailableAsset m_asset;
    int m_position;
    bool m_selected = false;
    qreal m_checkProgress = 0; // 0 unchecked .. 1 checked (140 ms)
    qreal m_fillProgress = 0; // 0 resting .. 1 selected tint (200 ms)
    QVariantAnimation *m_checkAnimation;
    QVariantAnimation *m_fillAnimation;
};

// The sheet's content: loads the provider's pages over `http`, lets the user
// pick, and closes its sheet with the attach result or skipped.
class OAuthAssetPickerBody : public QWidget
{
    Q_OBJECT
public:
    OAuthAssetPickerBody(DioClient &http, QString provider, QWidget *parent = nullptr);

    // The sheet may not be dismissed while an attach runs: the pages may
    // already be added when the answer comes.
    bool canClose() const { return !m_attaching; }

    bool isLoading() const { return m_loading; }
    bool isAttaching() const { return m_attaching; }
    std::optional<QString> loadError() const { return m_loadError; }
    std::optional<QString> attachError() const { return m_attachError; }
    QStringList selection() const { return m_selected; }
    QList<OAuthAvailableAsset> assets() const { return m_assets; }

    void load();
    void toggle(const QString &assetId);
    void attach();
    void skip();

    static QVariant encode(const OAuthAssetPickerResult &result);
    static OAuthAssetPickerResult decode(const std::optional<QVariant> &value);

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runAttach(QStringList ids);
    void rebuild();
    void refreshFooter();
    bool isOpen() const;

    DioClient *m_http;
    QString m_provider;
    AssetPickerProviderMeta m_meta;
    bool m_loading = true;
    bool m_attaching = false;
    std::optional<QString> m_loadError;
    QList<OAuthAvailableAsset> m_assets;
    QStringList m_selected;
    std::optional<QString> m_attachError;

    QVBoxLayout *m_body = nullptr;
    ElegantLabel *m_attachErrorLabel = nullptr;
    QWidget *m_footer = nullptr;
    TextActionButton *m_skip = nullptr;
    PrimaryButton *m_primary = nullptr;
    PrimaryButton *m_done = nullptr;
    QList<QPointer<OAuthAssetRow>> m_rows;
};
