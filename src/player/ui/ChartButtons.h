#pragma once
#include "player/core/ChartList.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
struct ScreenLayout;

// The chart pages' buttons on the HOME page, "5" to "8" (the keys that open
// them by default) with their captions, in a row under the three ways of
// choosing a song. A child of the HOME page, over the whole of it.
class ChartButtons : public QWidget
{
    Q_OBJECT
public:
    explicit ChartButtons(QWidget *homePage);
    void applyLayout(const ScreenLayout &layout);

    std::array<QPushButton *, ChartList::PageCount> ButtonChart; // "5" ... "8"
    std::array<QLabel *, ChartList::PageCount> captions;

signals:
    void chosen(ChartList::Page page);
};
