#pragma once

#include "widgets/strategist_substrate/strategist_display.h"

#include <QList>
#include <QWidget>

class PrimaryButton;
class TextActionButton;
class QBoxLayout;
class QVBoxLayout;

// The plan the strategist proposes, in sections one of which is open at a
// time, with "Lock it in" and "Tweak something".
//
// One activation per press: a burst of clicks on "Lock it in" calls
// onPrimary once, and the button stays quiet until the caller hands a new
// display (with busy false after a failed activation, for instance).
class StrategyRatificationPrimitive : public QWidget
{
    Q_OBJECT
public:
    explicit StrategyRatificationPrimitive(StrategyRatificationDisplay display, QWidget *parent = nullptr);

    void setDisplay(StrategyRatificationDisplay display);

    struct Section
    {
        QString title;
        std::optional<qsizetype> count;
    };
    static QList<Section> sectionsFor(const StrategyRatificationDisplay &display);

    QStringList sectionTitles() const;
    int openSection() const { return m_open; }
    // A tap on a section's header.
    void toggleSection(int index);
    bool isSectionOpen(int index) const;
    bool buttonsStacked() const { return m_stacked; }

    PrimaryButton *primaryButton() const { return m_primary; }
    TextActionButton *secondaryButton() const { return m_secondary; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void layoutButtons();
    void refreshButtons();
    void refreshSections();

    StrategyRatificationDisplay m_display;
    int m_open = 0;
    bool m_stacked = false;
    bool m_primaryPressed = false;
    QWidget *m_content = nullptr;
    QList<QWidget *> m_bodies;
    QList<QWidget *> m_headers;
    QBoxLayout *m_buttonRow = nullptr;
    PrimaryButton *m_primary = nullptr;
    TextActionButton *m_secondary = nullptr;
};
