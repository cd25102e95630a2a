#pragma once

#include "FFmpegPtr.h"
#include "MVideo.h"

#include <QSize>
#include <QWidget>

// Software picture output: blits the 32-bit RGB frames of the video graph,
// which already match the widget's size in device pixels.
class MVideoC : public QWidget, public MVideo
{
    Q_OBJECT

public:
    explicit MVideoC(QWidget *parent = nullptr);

    void Place(QPoint position, QSize size) override;
    void Start(int width, int height) override;
    void Present(AVFrame *frame) override;
    QWidget *Widget() override { return this; }

    // The size given to the last Start with a video.
    QSize VideoSize() const { return m_videoSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FramePtr m_frame;
    QSize m_videoSize;
};
