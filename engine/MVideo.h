#pragma once

class QPoint;
class QSize;
class QWidget;
struct AVFrame;

// The picture output of the player area. Two interchangeable widgets draw it:
// MVideoG converts the decoder's YUV planes on the graphics card, MVideoC
// paints 32-bit RGB pictures that the video graph has already scaled.
// Interface thread only.
class MVideo
{
public:
    virtual ~MVideo() = default;

    // Moves and resizes the widget within the player area.
    virtual void Place(QPoint position, QSize size) = 0;
    // Prepares for an item whose video has this size; a width of 0 means the
    // item has no video and hides the output.
    virtual void Start(int width, int height) = 0;
    // Takes ownership of frame (null clears the picture), frees the frame
    // held so far and schedules a repaint.
    virtual void Present(AVFrame *frame) = 0;

    virtual QWidget *Widget() = 0;
};
