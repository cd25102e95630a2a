#pragma once

#include <QByteArray>
#include <QIconEngine>

// Draws an icon from SVG text held in memory, so a picture can be changed
// (the volume waves) without a file. Copies share the bytes.
class SVGIconEngine : public QIconEngine
{
public:
    explicit SVGIconEngine(const QByteArray &svg);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    QByteArray m_svg;
};
