#pragma once

#include <QProxyStyle>

// Slider style in which a left click moves the handle straight to the
// clicked place instead of paging towards it.
class SClickable : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
