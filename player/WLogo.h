#pragma once

#include <QWidget>

// The start view of the player area, shown while no course is open: the
// logo, the program's name and its version on black.
class WLogo : public QWidget
{
    Q_OBJECT

public:
    explicit WLogo(QWidget *parent = nullptr);
};
