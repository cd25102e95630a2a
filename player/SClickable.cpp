/*
 * Answers one slider hint itself and leaves the rest to the base style.
 */
#include "SClickable.h"

int SClickable::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    // The result is a mask that replaces the base style's, so only the left button jumps.
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
