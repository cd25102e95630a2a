/*
 * Shows a course picture across the label's width and derives the height from the picture's
 * proportions, on a resize and when a picture is set on a visible label.
 */
#include "LImage.h"

#include "CoursePicture.h"

#include <QPixmap>

LImage::LImage(QWidget *parent) : QLabel(parent)
{
    setMinimumSize(1, 1);
    setScaledContents(true);
}

void LImage::SetPicture(const QString &pictureFolder, const QString &name)
{
    const QPixmap picture = QPixmap::fromImage(ReadCoursePictureFile(pictureFolder, name));
    m_pictureWidth = picture.width();
    m_pictureHeight = picture.height();
    setPixmap(picture);
    // A picture that arrives after the label was laid out may keep its width.
    if (isVisible())
        FitHeight();
}

void LImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    FitHeight();
}

void LImage::FitHeight()
{
    // Without a picture the width is 0, and the division below would be by zero.
    if (m_pictureWidth == 0)
        return;
    // A 600 by 400 picture in a label 300 wide gets the height 200.
    setFixedHeight(width() * m_pictureHeight / m_pictureWidth);
}
