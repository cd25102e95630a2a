#pragma once

#include <QLabel>

// A picture that fills the label's width and keeps its proportions: the
// label's height follows its width. Interface thread only.
class LImage : public QLabel
{
    Q_OBJECT

public:
    explicit LImage(QWidget *parent = nullptr);

    // Picture `name` of the course's "data" folder, read as every course
    // picture is; a missing, unreadable, oversized or outside file gives an
    // empty picture of width 0.
    void SetPicture(const QString &pictureFolder, const QString &name);
    int PictureWidth() const { return m_pictureWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitHeight();

    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
