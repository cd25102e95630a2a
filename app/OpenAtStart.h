#pragma once

#include <QString>

class Win;

// Opens one item of a course once the window is up: "<lid>/<cid>/<item id>",
// each in hexadecimal. The course is opened as a click on its card would,
// then the item as a click on its row. Nothing happens for a text that does
// not name three identifiers.
void OpenAtStart(Win *win, const QString &path);
