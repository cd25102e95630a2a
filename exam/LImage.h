#pragma once

#include <QLabel>

// A picture that fills the label's width and keeps its proportions: the
// label's height follows its width. Interface thread only.
class LImage : public QLabel
{
    Q_OBJECT

public:
    explicit LImage(QWidget *parent = nullptr);

    // A missing or unreadable file gives an empty picture of width 0.
    void SetPicture(const QString &path);
    int PictureWidth() const { return m_pictureWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
