/*
 * Answers the layout's size questions from a character count until Measure() hands them over to
 * WrappedLabel. Two flags steer this: Defer() clears only m_measured, so the size hints stay the
 * label's own while heights fall back to remembered or estimated ones.
 */
#include "DeferredLabel.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {
// Rich-text descriptions use a line height of 1.1.
constexpr double kLineHeight = 1.1;
}

DeferredLabel::DeferredLabel(const QString &text, int characters, QWidget *parent)
    : WrappedLabel(text, parent), m_characters(std::max(1, characters))
{
}

void DeferredLabel::Measure()
{
    // Every paint calls this, so without the early return each one would ask for a new layout.
    if (m_measured)
        return;
    m_measured = true;
    m_hinted = true;
    updateGeometry();
}

QSize DeferredLabel::sizeHint() const
{
    if (m_hinted)
        return WrappedLabel::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    return {std::min(m_characters, 80) * metrics.averageCharWidth(), int(metrics.lineSpacing() * kLineHeight)};
}

QSize DeferredLabel::minimumSizeHint() const
{
    if (m_hinted)
        return WrappedLabel::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    return {metrics.averageCharWidth(), int(metrics.lineSpacing() * kLineHeight)};
}

int DeferredLabel::heightForWidth(int width) const
{
    int remembered = 0;
    if (m_measured)
        return WrappedLabel::heightForWidth(width);
    if (RememberedHeight(width, &remembered))
        return remembered;
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = std::max(1, width - contentsMargins().left() - contentsMargins().right());
    // With 200 characters averaging 7 pixels and a text width of 300, 1400 / 300 rounds up to 5
    // lines.
    const int lines = int(std::ceil(double(m_characters) * metrics.averageCharWidth() / textWidth));
    return int(std::max(1, lines) * metrics.lineSpacing() * kLineHeight) + contentsMargins().top()
           + contentsMargins().bottom();
}

void DeferredLabel::paintEvent(QPaintEvent *event)
{
    // Shown before its turn came: measured now, laid out again right after.
    Measure();
    WrappedLabel::paintEvent(event);
}
