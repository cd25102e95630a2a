#pragma once

#include "FFmpegPtr.h"
#include "MVideo.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSize>

#include <memory>

class QOpenGLShaderProgram;

// OpenGL picture output: uploads the decoder's 8-bit planar 4:2:0 picture as
// three single-channel textures and converts it to RGB in the fragment
// shader, so the processor does no per-pixel work.
class MVideoG : public QOpenGLWidget, public MVideo, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit MVideoG(QWidget *parent = nullptr);
    ~MVideoG() override;

    void Place(QPoint position, QSize size) override;
    void Start(int width, int height) override;
    void Present(AVFrame *frame) override;
    QWidget *Widget() override { return this; }

    // The size given to the last Start with a video.
    QSize VideoSize() const { return m_videoSize; }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void ReleaseGl();
    void Upload(int plane, int width, int height);

    FramePtr m_frame;
    QSize m_videoSize;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    GLuint m_textures[3] = {};
};
