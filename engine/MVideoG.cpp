#include "MVideoG.h"

#include "Config.h"
#include "MVideoShaders.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include <algorithm>

namespace {
constexpr GLuint kVertexAttribute = 0;
constexpr GLuint kTextureAttribute = 1;
constexpr int kPlanes = 3;

// A quad over the whole viewport as a triangle strip; texture row 0 (the
// picture's first line) at the top.
constexpr GLfloat kVertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
constexpr GLfloat kTextureCoordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
const char *const kSamplers[kPlanes] = {"tY", "tU", "tV"};

bool IsPlanar420(const AVFrame &frame)
{
    return frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
}
}

MVideoG::MVideoG(QWidget *parent)
    : QOpenGLWidget(parent)
{
}

MVideoG::~MVideoG()
{
    // The base class destroys the context later, when this object is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    ReleaseGl();
}

void MVideoG::Place(QPoint position, QSize size)
{
    setGeometry(QRect(position, size));
}

void MVideoG::Start(int width, int height)
{
    setVisible(width > 0);
    if (width <= 0)
        return;
    Present(nullptr);
    m_videoSize = QSize(width, height);
}

void MVideoG::Present(AVFrame *frame)
{
    m_frame.reset(frame);
    update();
}

void MVideoG::initializeGL()
{
    initializeOpenGLFunctions();
    // A new context (after reparenting) means new names; the old ones go with their context.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MVideoG::ReleaseGl, Qt::UniqueConnection);

    glEnable(GL_DEPTH_TEST);

    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, videoshaders::kVertex);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                       videoshaders::Fragment(context()->isOpenGLES(), Config::Get().vquality));
    m_program->bindAttributeLocation("vIn", kVertexAttribute);
    m_program->bindAttributeLocation("tIn", kTextureAttribute);
    m_program->link();
    m_program->bind();

    glVertexAttribPointer(kVertexAttribute, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(kVertexAttribute);
    glVertexAttribPointer(kTextureAttribute, 2, GL_FLOAT, GL_FALSE, 0, kTextureCoordinates);
    glEnableVertexAttribArray(kTextureAttribute);

    glGenTextures(kPlanes, m_textures);
    for (int plane = 0; plane < kPlanes; ++plane) {
        glActiveTexture(GL_TEXTURE0 + plane);
        glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_program->setUniformValue(kSamplers[plane], plane);
    }
    // Rows are addressed by the row length alone, whatever the line size's alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int width, int height)
{
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, qRound(width * ratio), std::max(qRound(height * ratio), 1));
}

void MVideoG::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_frame || !m_program || !IsPlanar420(*m_frame))
        return;
    m_program->bind();
    const int width = m_frame->width;
    const int height = m_frame->height;
    Upload(0, width, height);
    Upload(1, width / 2, height / 2);
    Upload(2, width / 2, height / 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The plane goes up as it is: the row length skips the padding at the end of each line.
void MVideoG::Upload(int plane, int width, int height)
{
    glActiveTexture(GL_TEXTURE0 + plane);
    glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_frame->linesize[plane]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 m_frame->data[plane]);
}

void MVideoG::ReleaseGl()
{
    if (!m_program)
        return;
    makeCurrent();
    glDeleteTextures(kPlanes, m_textures);
    std::fill(std::begin(m_textures), std::end(m_textures), 0u);
    m_program.reset();
    doneCurrent();
}
