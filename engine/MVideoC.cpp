#include "MVideoC.h"

#include <QImage>
#include <QPainter>

namespace {
// The video graph of this output ends in "rgb32"; anything else would be read out of bounds.
bool IsRgb32(const AVFrame &frame)
{
    return frame.format == AV_PIX_FMT_RGB32;
}
}

MVideoC::MVideoC(QWidget *parent)
    : QWidget(parent)
{
    // Every paint covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MVideoC::Place(QPoint position, QSize size)
{
    setGeometry(QRect(position, size));
}

void MVideoC::Start(int width, int height)
{
    setVisible(width > 0);
    if (width <= 0)
        return;
    Present(nullptr);
    m_videoSize = QSize(width, height);
}

void MVideoC::Present(AVFrame *frame)
{
    m_frame.reset(frame);
    update();
}

void MVideoC::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The graph scaled the picture already; any smoothing here only blurs it.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                           false);
    const QRect target = rect();
    if (!m_frame || !IsRgb32(*m_frame)) {
        painter.fillRect(target, Qt::black);
        return;
    }
    const QImage picture(m_frame->data[0], m_frame->width, m_frame->height, m_frame->linesize[0],
                         QImage::Format_RGB32);
    painter.drawImage(target, picture);
}
