#pragma once

#include <QWidget>

class ElegantLabel;

// The small centred footer of the sign-in and landing pages: the flag and
// "Designed and Built in …" of the edition, and the version under it once
// it is known.
class BrandFooter : public QWidget
{
    Q_OBJECT
public:
    explicit BrandFooter(QWidget *parent = nullptr);

    QString flagAsset() const { return m_flagAsset; }
    QString lineText() const;
    // Empty while the version has not been read.
    QString versionText() const;

private:
    QString m_flagAsset;
    ElegantLabel *m_line = nullptr;
    ElegantLabel *m_version = nullptr;
};
