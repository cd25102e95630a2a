/*
 * Serves repeated height queries from a small ring of width and height pairs, emptied as soon as
 * the label's look differs from the one they were measured with.
 */
#include "WrappedLabel.h"

void WrappedLabel::CheckLook() const
{
    Look now{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
    if (!(now == m_look)) {
        m_look = std::move(now);
        m_heights.fill(Height());
    }
}

bool WrappedLabel::RememberedHeight(int width, int *height) const
{
    CheckLook();
    for (const Height &known : m_heights) {
        if (known.width == width) {
            *height = known.height;
            return true;
        }
    }
    return false;
}

int WrappedLabel::heightForWidth(int width) const
{
    int height = 0;
    if (RememberedHeight(width, &height))
        return height;
    height = QLabel::heightForWidth(width);
    // The slots are filled in turn, so a fifth new width overwrites the oldest.
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % m_heights.size();
    return height;
}
