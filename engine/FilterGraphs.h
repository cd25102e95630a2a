#pragma once

#include "AudioFormatChoice.h"
#include "FFmpegPtr.h"

#include <QString>

// The decoders and libavfilter graphs of one media item, built and used in
// the decoder thread. Every failing step throws EX with its code.

// Texts the graphs are built from.
QString ShortNumber(double value);               // 6 significant digits, shortest form
QString ScaleFlags(int quality);                 // "bicubic", "bilinear" or "neighbor"
QString ChannelMaskText(const AVChannelLayout &layout);  // lower-case hexadecimal mask

class AudioGraph
{
public:
    // Opens the stream's decoder and builds "ain" -> "atempo" -> "avolume" ->
    // "aformat" -> "aout" for the device format.
    void Open(const AVStream *stream, double rate, double volume, const DeviceFormat &device);
    void Close();
    AVCodecContext *Decoder() const { return m_decoder.get(); }
    bool IsOpen() const { return m_graph != nullptr; }

    // Feeds a decoded frame (the caller keeps it); false when the graph refuses
    // it or its format is not the one the graph was built for.
    bool Push(AVFrame *frame);
    // The next converted frame, or null when none is ready.
    AVFrame *Pull();

    void SetTempo(double rate);   // throws 704
    void SetVolume(double volume); // throws 705

    QString SourceArgs() const { return m_sourceArgs; }
    QString FormatArgs() const { return m_formatArgs; }

private:
    void Build(const AVStream *stream, double rate, double volume, const DeviceFormat &device);

    CodecContextPtr m_decoder;
    FilterGraphPtr m_graph;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_sink = nullptr;
    int m_sampleFormat = -1, m_sampleRate = 0, m_channels = 0;
    QString m_sourceArgs, m_formatArgs;
};

class VideoGraph
{
public:
    // Opens the stream's decoder and builds "vin" (+ "voin" -> "vover" when
    // there is an overlay image) and, for the software output, "vscale" ->
    // "vformat" (rgb32) before "vout".
    void Open(const AVStream *stream, bool gpu, int quality, int outWidth, int outHeight, const AVFrame *overlay);
    void Close();
    AVCodecContext *Decoder() const { return m_decoder.get(); }
    bool IsOpen() const { return m_graph != nullptr; }
    bool HasOverlay() const { return m_overlaySource != nullptr; }
    // Built for the software output: the graph scales to the output size.
    bool Scaled() const { return m_scaled; }

    // Feeds the overlay picture (stamped with the frame's time) and the frame;
    // throws 712 and 713. A frame or overlay picture whose size or format
    // differs from the one the graph was built for is skipped (false).
    bool Push(AVFrame *frame, AVFrame *overlay);
    AVFrame *Pull();

    void SetSize(int width, int height); // throws 702, 703
    void MoveOverlay(int x, int y);      // throws 710, 711

    QString ScaleArgs() const { return m_scaleArgs; }

private:
    void Build(const AVStream *stream, bool gpu, int quality, int outWidth, int outHeight, const AVFrame *overlay);

    CodecContextPtr m_decoder;
    FilterGraphPtr m_graph;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_overlaySource = nullptr;
    AVFilterContext *m_sink = nullptr;
    bool m_scaled = false;
    int m_width = 0, m_height = 0, m_pixelFormat = -1;
    int m_overlayWidth = 0, m_overlayHeight = 0, m_overlayFormat = -1;
    QString m_scaleArgs;
};
