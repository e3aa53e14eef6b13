#pragma once

#include "widgets/strategist_substrate/strategist_display.h"

class QWidget;

// The primitive for a display: the question card or the ratification card.
// A visit over the closed family, so a kind without a primitive does not compile.
QWidget *renderStrategistDisplay(const StrategistDisplay &display, QWidget *parent = nullptr);
