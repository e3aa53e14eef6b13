#pragma once

#include <QWidget>

// The office pages' spinner: the kit's ring in the office purple, centred in
// the room it is given.
class OfficeLoadingIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb kColor = 0xFF6A3D94;

    explicit OfficeLoadingIndicator(QWidget *parent = nullptr);
};
