#pragma once

#include "theme/ui/elegant/surfaces.h"

// The card around a column of form fields (the message-template forms):
// a standard card with 16 px padding and corner radius 6.
class FormCard : public ElegantCard
{
    Q_OBJECT
public:
    explicit FormCard(QWidget *child = nullptr, QWidget *parent = nullptr);
};
