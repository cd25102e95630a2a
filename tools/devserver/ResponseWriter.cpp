/*
 * Fills an httplib response from an answer and lets one fault rule shape the body. WriteAnswer
 * sets status and headers, then either deals with an empty body itself or registers a provider,
 * which httplib calls piece by piece after WriteAnswer has returned. Provide stalls first, then
 * trims the piece to the limits, reads it, writes it and waits for the bandwidth cap.
 */
#include "ResponseWriter.h"

#include "ConnectionStream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
constexpr qint64 kChunkBytes = 65536;
constexpr int kRateSlicesPerSecond = 20;
constexpr auto kPauseSlice = std::chrono::milliseconds(50);

// Lives as long as the content provider and carries what must survive between its calls: the open
// file, whether the stall is done and where rate counting began.
struct BodyState
{
    Answer answer;
    FaultRule shaping;
    std::function<bool()> stopping;
    std::function<bool()> interrupted;
    std::unique_ptr<QFile> file;
    bool stalled = false;
    Clock::time_point rateStart = Clock::now();
    qint64 rateBase = 0;  // body offset at rateStart
};

bool PeerGone()
{
    ConnectionStream *stream = ConnectionStream::Current();
    return stream && stream->PeerClosed();
}

// Sleeps until `until`; false when the server stops or the peer went away.
bool PauseUntil(Clock::time_point until, const std::function<bool()> &endEarly, const BodyState &s)
{
    // Sleeping in slices of at most 50 ms lets a stop, a lost peer or a replaced rule set end a
    // long wait soon.
    while (Clock::now() < until) {
        if (s.stopping() || PeerGone())
            return false;
        if (endEarly && endEarly())
            return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(kPauseSlice, until - Clock::now()));
    }
    return true;
}

QByteArray ReadBody(BodyState &s, qint64 offset, qint64 size)
{
    if (s.answer.file.isEmpty())
        return s.answer.body.mid(int(offset), int(size));
    if (!s.file) {
        s.file = std::make_unique<QFile>(s.answer.file);
        if (!s.file->open(QIODevice::ReadOnly))
            return {};
    }
    if (!s.file->seek(s.answer.offset + offset))
        return {};
    return s.file->read(size);
}

bool Provide(BodyState &s, qint64 offset, qint64 left, httplib::DataSink &sink)
{
    const FaultRule &f = s.shaping;
    if (f.stallMs > 0 && !s.stalled && offset >= f.stallAfter) {
        s.stalled = true;
        if (!PauseUntil(Clock::now() + std::chrono::milliseconds(f.stallMs), s.interrupted, s))
            return false;
        // Counting restarts after the stall; otherwise the cap would take the stall for unused
        // time and let a burst through.
        s.rateStart = Clock::now();
        s.rateBase = offset;
    }
    qint64 n = std::min(left, kChunkBytes);
    // The piece ends exactly where the stall begins: with stallAfter 100000 the pieces are 65536
    // and 34464 bytes, then comes the stall.
    if (f.stallMs > 0 && !s.stalled)
        n = std::min(n, f.stallAfter - offset);
    if (f.closeAfter >= 0) {
        // Returning false makes httplib give up the connection with fewer bytes sent than
        // announced; closeAfter 0 cuts before the first body byte.
        if (offset >= f.closeAfter)
            return false;
        n = std::min(n, f.closeAfter - offset);
    }
    // A rate of 1000000 gives pieces of 50000 bytes, each due 50 ms after the last; the minimum of
    // 1 keeps rates below 20 moving.
    if (f.rate > 0)
        n = std::min(n, std::max<qint64>(1, f.rate / kRateSlicesPerSecond));
    const QByteArray data = ReadBody(s, offset, n);
    if (data.size() != n || !sink.write(data.constData(), std::size_t(n)))
        return false;
    if (f.rate > 0) {
        const auto due = s.rateStart + std::chrono::microseconds((offset + n - s.rateBase) * 1000000 / f.rate);
        return PauseUntil(due, nullptr, s);
    }
    return true;
}

} // namespace

void WriteAnswer(const Answer &answer, const FaultRule &shaping, const std::function<bool()> &stopping,
                 const std::function<bool()> &interrupted, httplib::Response &res)
{
    res.status = answer.status;
    for (const auto &header : answer.headers)
        res.set_header(header.first.toStdString(), header.second.toStdString());
    const std::string type = answer.contentType.toStdString();
    const qint64 length = answer.file.isEmpty() ? answer.body.size() : QFileInfo(answer.file).size() - answer.offset;
    if (length <= 0) {
        // Nothing to cut or slow down; a stall delays the whole answer.
        if (shaping.stallMs > 0) {
            BodyState s{answer, shaping, stopping, interrupted, nullptr};
            PauseUntil(Clock::now() + std::chrono::milliseconds(shaping.stallMs), interrupted, s);
        }
        res.set_content(std::string(), type);
        return;
    }
    // Shared because httplib keeps the provider in a copyable std::function, while the unique_ptr
    // makes BodyState itself uncopyable.
    auto state = std::make_shared<BodyState>();
    state->answer = answer;
    state->shaping = shaping;
    state->stopping = stopping;
    state->interrupted = interrupted;
    res.set_content_provider(std::size_t(length), type,
                             [state](std::size_t offset, std::size_t left, httplib::DataSink &sink) {
                                 return Provide(*state, qint64(offset), qint64(left), sink);
                             });
}

} // namespace devserver
