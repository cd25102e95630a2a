/*
 * Parses the stored SVG anew for each paint, and builds pixmaps through the same paint. Mode and
 * state are ignored, so a disabled icon looks like a normal one.
 */
#include "SVGIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

SVGIconEngine::SVGIconEngine(const QByteArray &svg) : m_svg(svg) {}

void SVGIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    QSvgRenderer renderer(m_svg);
    renderer.render(painter, rect);
}

QPixmap SVGIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    painter.end();
    return QPixmap::fromImage(image);
}

QIconEngine *SVGIconEngine::clone() const
{
    return new SVGIconEngine(*this);
}
