/*
 * Finds a widget's row, looking no further up than its direct parent.
 */
#include "KeyRow.h"

#include <QWidget>

KeyRow *KeyRowOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *row = dynamic_cast<KeyRow *>(widget))
        return row;
    return dynamic_cast<KeyRow *>(widget->parentWidget());
}
