// The video encoder on FFmpeg, built as the video module (libfacet_video.so): libx264 through libavcodec (the codec's own H.264 encoder as the
// fallback), RGBA converted to YUV 4:2:0 by libswscale, written as MP4 by libavformat with the
// index at the front so that players can start before the whole file is read.
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// Callers may pass null when they do not want the text.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Moves through Open, any number of AddFrame calls, and Finish. Open can start again at any point,
// because it first releases whatever the previous run still holds. AddFrame and Finish share
// Drain, which carries packets from the codec to the file.
class FfmpegVideoEncoder final : public VideoEncoder {
 public:
  // The log level is global to the process, so it also applies to other users of these libraries.
  FfmpegVideoEncoder() {
    // The libraries' own console chatter (codec banners, statistics) stays quiet; failures are
    // reported through the error texts.
    av_log_set_level(AV_LOG_ERROR);
  }
  ~FfmpegVideoEncoder() override { Close(); }

  bool Open(const std::filesystem::path& path, const VideoSettings& settings, std::string* error) override {
    // Opening again without Finish drops the earlier file without its trailer.
    Close();
    finished_ = false;
    path_ = path;
    settings_ = settings;
    // 4:2:0 stores colour at half width and half height, so a size such as 721 is refused here.
    if (settings.width < 16 || settings.height < 16 || settings.width % 2 || settings.height % 2 ||
        settings.framesPerSecond < 1) {
      SetError(error, "Video settings " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + " at " +
                          std::to_string(settings.framesPerSecond) + " fps cannot be encoded (even sizes of 16 or more)");
      return false;
    }
    const std::string file = path.string();
    // The format is named outright, so the file's extension does not choose the container.
    int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", file.c_str());
    if (rc < 0 || !format_) return Fail(error, "The MP4 writer could not start", rc);

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
      Close();
      SetError(error, "No H.264 encoder is installed (FFmpeg's libavcodec with libx264)");
      return false;
    }
    stream_ = avformat_new_stream(format_, nullptr);
    codecContext_ = avcodec_alloc_context3(codec);
    if (!stream_ || !codecContext_) return Fail(error, "The encoder could not be made", AVERROR(ENOMEM));
    codecContext_->width = settings.width;
    codecContext_->height = settings.height;
    // One tick per frame, so timestamps are plain frame numbers: frame 45 at 30 fps is shown at
    // 1.5 seconds.
    codecContext_->time_base = AVRational{1, settings.framesPerSecond};
    codecContext_->framerate = AVRational{settings.framesPerSecond, 1};
    codecContext_->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most two seconds between key frames, 60 frames at 30 fps, which bounds how far a player
    // must decode after a seek.
    codecContext_->gop_size = settings.framesPerSecond * 2;
    // B-frames refer to later frames, so the codec holds frames back and packets come out late and
    // in a different order than shown.
    codecContext_->max_b_frames = 2;
    codecContext_->thread_count = settings.threads;
    // MP4 keeps the codec's parameter sets in the file header instead of in the stream. The flag
    // has to be set before the codec is opened.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codecContext_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // These options belong to libx264. With the fallback encoder settings.quality has no effect.
    if (std::strcmp(codec->name, "libx264") == 0) {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", std::to_string(settings.quality).c_str(), 0);
    }
    rc = avcodec_open2(codecContext_, codec, &options);
    // avcodec_open2 leaves options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (rc < 0) return Fail(error, std::string("The ") + codec->name + " encoder did not open", rc);
    // Must follow avcodec_open2, which is what fills in the codec's header data.
    rc = avcodec_parameters_from_context(stream_->codecpar, codecContext_);
    if (rc < 0) return Fail(error, "The video stream could not be described", rc);
    // Only a request: avformat_write_header may choose another time base, which is why Drain
    // rescales each packet.
    stream_->time_base = codecContext_->time_base;
    stream_->avg_frame_rate = codecContext_->framerate;

    // The first step that touches the disk; the failures above leave an existing file as it was.
    rc = avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return Fail(error, "Cannot create " + file, rc);
    AVDictionary* muxOptions = nullptr;
    // The index is moved to the front when the trailer is written, so Finish shifts the media data
    // and takes longer for bigger files.
    av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    rc = avformat_write_header(format_, &muxOptions);
    av_dict_free(&muxOptions);
    if (rc < 0) return Fail(error, "Cannot write to " + file, rc);
    headerWritten_ = true;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return Fail(error, "The encoder could not be made", AVERROR(ENOMEM));
    // Format and size must be set before av_frame_get_buffer, which works out the planes from
    // them.
    frame_->format = codecContext_->pix_fmt;
    frame_->width = settings.width;
    frame_->height = settings.height;
    rc = av_frame_get_buffer(frame_, 0);
    if (rc < 0) return Fail(error, "The encoder could not be made", rc);
    // Source and target sizes are equal, so this converts colours and halves the colour planes but
    // does not resize the picture.
    scaler_ = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return Fail(error, "The colour conversion could not be made", AVERROR(EINVAL));
    // Reset only once Open succeeds, so the count of a finished file can still be read after
    // Finish.
    frames_ = 0;
    return true;
  }

  bool AddFrame(const uint8_t* rgba, int stride, std::string* error) override {
    if (!codecContext_ || !headerWritten_ || finished_) {
      SetError(error, "The video encoder is not open");
      return false;
    }
    // The codec may still hold a reference to the previous picture's buffers. This gives the frame
    // buffers of its own in that case, so the conversion below does not overwrite a picture
    // waiting to be encoded.
    int rc = av_frame_make_writable(frame_);
    if (rc < 0) return Fail(error, "The encoder could not take a frame", rc, false);
    const uint8_t* const source[1] = {rgba};
    const int sourceStride[1] = {stride};
    sws_scale(scaler_, source, sourceStride, 0, settings_.height, frame_->data, frame_->linesize);
    frame_->pts = frames_;
    // The previous call drained the codec until it asked for input, so it has room for this frame.
    rc = avcodec_send_frame(codecContext_, frame_);
    if (rc < 0) return Fail(error, "The encoder refused a frame", rc, false);
    if (!Drain(error)) return false;
    // Raised only after the frame went through, giving timestamps 0, 1, 2 and so on without gaps.
    ++frames_;
    return true;
  }

  bool Finish(std::string* error) override {
    if (!codecContext_ || !headerWritten_ || finished_) {
      SetError(error, "The video encoder is not open");
      return false;
    }
    // Set before the work starts, so a Finish that fails cannot be tried again on the same file.
    finished_ = true;
    // A null frame tells the codec that the input has ended; Drain then receives the frames it
    // held back, until end of file.
    int rc = avcodec_send_frame(codecContext_, nullptr);
    if (rc < 0) return Fail(error, "The encoder could not be flushed", rc);
    if (!Drain(error)) {
      // Drain reports its failures without closing, so that is done here.
      Close();
      return false;
    }
    rc = av_write_trailer(format_);
    if (rc < 0) return Fail(error, "Cannot finish " + path_.string(), rc);
    // Closing writes out what is still buffered, so a late write error shows up here. Close()
    // ignores that result, which is why this is done first; the pointer is nulled, so it is not
    // closed twice.
    rc = avio_closep(&format_->pb);
    if (rc < 0) return Fail(error, "Cannot finish " + path_.string(), rc);
    Close();
    return true;
  }

  int64_t FrameCount() const override { return frames_; }

 private:
  /// Writes every packet the codec has ready.
  bool Drain(std::string* error) {
    // One frame may give no packet or several. EAGAIN means the codec wants more input, end of
    // file that the flush is complete; both are normal ends.
    for (;;) {
      int rc = avcodec_receive_packet(codecContext_, packet_);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return Fail(error, "The encoder failed", rc, false);
      // From codec ticks to stream ticks: with a stream time base of 1/15360, timestamp 3 at 1/30
      // becomes 1536.
      av_packet_rescale_ts(packet_, codecContext_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      rc = av_interleaved_write_frame(format_, packet_);
      av_packet_unref(packet_);
      if (rc < 0) return Fail(error, "Cannot write to " + path_.string(), rc, false);
      // A full disk shows on the output's error flag before a write call fails.
      if (format_->pb && format_->pb->error < 0)
        return Fail(error, "Cannot write to " + path_.string(), format_->pb->error, false);
    }
  }

  // Returns false in every case, so callers can return it directly. The per-frame callers pass
  // close = false, which leaves the file open for a later Finish, Open or destruction.
  bool Fail(std::string* error, const std::string& what, int code, bool close = true) {
    SetError(error, what + ": " + AvError(code));
    if (close) Close();
    return false;
  }

  // Works from any stage of a partly completed Open and can be repeated, since each pointer is
  // tested or freed by a call that accepts null, then nulled. It writes no trailer; only Finish
  // does.
  void Close() {
    if (scaler_) sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codecContext_);
    if (format_) {
      if (format_->pb) avio_closep(&format_->pb);
      // Frees the stream as well, so stream_ is only nulled below.
      avformat_free_context(format_);
    }
    format_ = nullptr;
    stream_ = nullptr;
    headerWritten_ = false;
  }

  std::filesystem::path path_;
  VideoSettings settings_;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codecContext_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int64_t frames_ = 0;
  // True from the written header until Close. Finish refuses without it, so a trailer is never
  // written to a file that has no header.
  bool headerWritten_ = false;
  bool finished_ = false;
};

}  // namespace

}  // namespace engine

// The video module's one export (engine/video/video_module.cpp loads it).
extern "C" __attribute__((visibility("default"))) engine::VideoEncoder* facet_create_video_encoder() {
  // Handed over as a bare pointer through the C entry point; the caller takes ownership.
  return new engine::FfmpegVideoEncoder();
}
