/*
 * Supplies the GLSL text for drawing planar YUV as RGB: a constant vertex shader and a fragment
 * template whose %1 slot is filled per context.
 */
#include "MVideoShaders.h"

namespace videoshaders {

const char *const kVertex =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;void main(void) {gl_Position = vIn;tOut = tIn;}";

namespace {
// The matrix is column-major: R = 1.2y + 1.6v, G = 1.2y - 0.40u - 0.80v, B = 1.2y + 2.00u.
const char *const kFragmentTemplate =
    "%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform sampler2D tV;"
    "void main(void) {vec3 yuv; vec3 rgb;"
    "yuv.x = texture2D(tY, tOut).r - 0.07;"
    "yuv.y = texture2D(tU, tOut).r - 0.5;"
    "yuv.z = texture2D(tV, tOut).r - 0.5;"
    "rgb = mat3(1.2,\t\t\t1.2,\t\t\t1.2,0,\t\t\t\t-0.40,\t\t2.00,1.6,\t\t\t-0.80,\t\t0) * yuv;"
    "gl_FragColor = vec4(rgb, 1);}";

const char *PrecisionFor(int quality)
{
    // Unlisted values, such as 0 or 7, fall through to the highest precision.
    switch (quality) {
    case 3:
        return "lowp";
    case 2:
        return "mediump";
    default:
        return "highp";
    }
}
}

QString Fragment(bool openGLES, int quality)
{
    // Desktop OpenGL gets an empty string, still passed to arg() below, because a leftover %1
    // would not compile.
    const QString precision =
        openGLES ? QStringLiteral("precision %1 float;").arg(QLatin1String(PrecisionFor(quality))) : QString();
    return QString::fromLatin1(kFragmentTemplate).arg(precision);
}

}
