/*
 * Opens a video, picks its best video stream, decodes all of it and returns the facts as plain
 * values, so a caller handles no FFmpeg objects. Packets go from the demuxer to the decoder, and a
 * drain step after each one counts the finished frames. Pictures are made only from the first and
 * the last frame. A failed setup step returns early with an error text, and the guards release
 * whatever was already opened.
 */
#pragma once
// Reads a video file back with FFmpeg's own demuxer and decoder, for tests of what the game wrote:
// its codec, size, frame rate and length, and its first and last frames as pictures.
#include <memory>
#include <string>
#include <vector>

#include "engine/image/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace facet::testing {

// After a failure ok is false, error says why, and the fields reached before it stay filled: a
// decoder that does not open still leaves container and codec set, but width at 0.
struct DecodedVideo {
  bool ok = false;
  std::string error;
  std::string container;  ///< the demuxer's name list ("mov,mp4,m4a,...")
  std::string codec;      ///< "h264"
  int width = 0;
  int height = 0;
  double framesPerSecond = 0.0;
  int frames = 0;         ///< frames decoded
  engine::PicturePtr first;
  engine::PicturePtr last;
};

/// Decodes every frame of `path`.
inline DecodedVideo DecodeVideo(const std::string& path) {
  DecodedVideo v;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    v.error = "cannot open " + path;
    return v;
  }
  // Guarded only after a successful open, because FFmpeg frees the context itself when opening
  // fails.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatGuard(format, [](AVFormatContext* f) {
    avformat_close_input(&f);
  });
  if (avformat_find_stream_info(format, nullptr) < 0) {
    v.error = "no stream info";
    return v;
  }
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) {
    v.error = "no video stream";
    return v;
  }
  AVStream* stream = format->streams[index];
  v.container = format->iformat->name;
  v.codec = codec->name;
  v.framesPerSecond = av_q2d(stream->avg_frame_rate);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(avcodec_alloc_context3(codec),
                                                                      [](AVCodecContext* c) { avcodec_free_context(&c); });
  // Must come before the open: it hands over the stream's setup data, which H.264 in an MP4 keeps
  // outside the packets.
  avcodec_parameters_to_context(context.get(), stream->codecpar);
  if (avcodec_open2(context.get(), codec, nullptr) < 0) {
    v.error = "decoder did not open";
    return v;
  }
  v.width = context->width;
  v.height = context->height;
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  // Size stays the same; only the pixel format changes, to four bytes per pixel.
  const auto toPicture = [&](const AVFrame* f) {
    auto picture = std::make_shared<engine::Picture>(f->width, f->height);
    SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(f->width) * f->height * 4);
    uint8_t* dst[1] = {rgba.data()};
    const int dstStride[1] = {f->width * 4};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    sws_freeContext(sws);
    for (int y = 0; y < f->height; ++y)
      for (int x = 0; x < f->width; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * f->width + x) * 4];
        // Rows are flipped: in a picture 720 high, decoded row 0 lands at y = 719. Alpha is always
        // 1.
        picture->SetPixel(x, f->height - 1 - y, engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f));
      }
    return picture;
  };
  // Only the first frame and the last one are converted: the last is kept until the stream ends.
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> lastFrame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  // One packet may yield no frame or several, so this reads until the decoder has none to give.
  const auto drain = [&] {
    while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
      ++v.frames;
      if (v.frames == 1) v.first = toPicture(frame.get());
      // The move overwrites its target without releasing it, so the previous frame has to be let
      // go first.
      av_frame_unref(lastFrame.get());
      av_frame_move_ref(lastFrame.get(), frame.get());
    }
  };
  while (av_read_frame(format, packet.get()) >= 0) {
    if (packet->stream_index == index) {
      avcodec_send_packet(context.get(), packet.get());
      drain();
    }
    // Runs for skipped streams too, since each read fills the packet with a new reference.
    av_packet_unref(packet.get());
  }
  // A null packet marks the end and releases frames held back for reordering; without it the count
  // would be short and last too early.
  avcodec_send_packet(context.get(), nullptr);
  drain();
  if (v.frames > 0) v.last = toPicture(lastFrame.get());
  v.ok = v.frames > 0;
  if (!v.ok) v.error = "no frames decoded";
  return v;
}

}  // namespace facet::testing
