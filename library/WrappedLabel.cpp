#include "WrappedLabel.h"

int WrappedLabel::heightForWidth(int width) const
{
    Look now{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
    if (!(now == m_look)) {
        m_look = std::move(now);
        m_heights.fill(Height());
    }
    for (const Height &known : m_heights) {
        if (known.width == width)
            return known.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % m_heights.size();
    return height;
}
