#pragma once

#include <QRect>
#include <QSize>

// Where a video of size video goes in an area of size area: as large as the
// area allows with the video's aspect kept, centred, each side rounded half
// up. An empty video size gives an empty rectangle.
QRect FitVideo(QSize area, QSize video);
