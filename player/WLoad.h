#pragma once

#include <QBrush>
#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// The turning ring of the loading overlays: an arc that grows and shrinks
// while it turns, with the percentage in the middle once progress is known.
class WLoad : public QWidget
{
    Q_OBJECT

public:
    // diameter a, pen width b, font pixel size c (0: never writes a number).
    WLoad(QWidget *parent, int a, int b, int c, const QColor &ring, const QBrush &background = Qt::NoBrush);

    // f >= 1 stops and hides the ring; otherwise it shows and turns.
    void SetProgress(double f);
    double Progress() const { return m_progress; }
    bool Animating() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Centre();

    int m_a, m_b, m_c;
    QColor m_ring;
    QBrush m_background;
    double m_progress = 0;
    double m_value = 0;
    QRectF m_square;
    QVariantAnimation m_animation;
};
