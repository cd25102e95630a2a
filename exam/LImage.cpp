#include "LImage.h"

#include <QPixmap>

LImage::LImage(QWidget *parent) : QLabel(parent)
{
    setMinimumSize(1, 1);
    setScaledContents(true);
}

void LImage::SetPicture(const QString &path)
{
    const QPixmap picture(path);
    m_pictureWidth = picture.width();
    m_pictureHeight = picture.height();
    setPixmap(picture);
}

void LImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_pictureWidth == 0)
        return;
    setFixedHeight(width() * m_pictureHeight / m_pictureWidth);
}
