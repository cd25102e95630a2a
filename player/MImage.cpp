#include "MImage.h"

#include "CoursePicture.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace {
constexpr qreal kBlurRadius = 60;
constexpr qreal kBackgroundOpacity = 0.8;

// Qt's own image blur is private; a blur effect on a scene item runs the
// same code in its fast mode.
QPixmap Blurred(const QPixmap &picture)
{
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(picture);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(kBlurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);

    QPixmap blurred(picture.size());
    blurred.fill(Qt::transparent);
    QPainter painter(&blurred);
    scene.render(&painter, QRectF(blurred.rect()), QRectF(picture.rect()));
    return blurred;
}
}

MImage::MImage(QWidget *parent)
    : QFrame(parent)
{
}

void MImage::SetFolder(const QString &folder)
{
    m_folder = folder;
}

void MImage::Show(const QString &name)
{
    m_picture = name.isEmpty() ? QPixmap() : QPixmap::fromImage(ReadCoursePictureFile(m_folder, name));
    if (m_picture.isNull()) {
        m_blurred = QPixmap();
        hide();
        return;
    }
    m_blurred = Blurred(m_picture);
    show();
    update();
}

void MImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Both copies are scaled on every paint; smoothing costs more than it shows here.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
    const int w = width();
    const int h = height();

    const int e = qMax(w, h);
    const int f = e / 60;
    painter.setOpacity(kBackgroundOpacity);
    painter.drawPixmap(QRect((w - e) / 2 - f, (h - e) / 2, e + f, e + 2 * f), m_blurred);

    const int g = qMin(w, h);
    const int k = g / 3;
    painter.setOpacity(1);
    painter.drawPixmap(QRect((w + k - g) / 2, (h + k - g) / 2, g - k, g - k), m_picture);
}
