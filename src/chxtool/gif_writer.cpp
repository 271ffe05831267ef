#include "chxtool/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/palette.h"

namespace boardvue::chxtool {

namespace {

// The replay screen draws in nine of the sixteen colours and never in dark blue, which
// leaves 16 indices, a code a bit shorter than with a seventeenth.
constexpr int transparent = 1;
constexpr int code_size = 4;
constexpr int longest_delay = 65'535;  // centiseconds: a delay has 16 bits

int to_string_output(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

}  // namespace

GifWriter::GifWriter(int width, int height, int delay_ms)
    : width_(width), height_(height), delay_((delay_ms + 5) / 10), lzw_(code_size) {
  int error = 0;
  gif_ = EGifOpen(&bytes_, to_string_output, &error);
  if (gif_ == nullptr) return;
  ColorMapObject* map = GifMakeMapObject(1 << code_size, nullptr);
  for (int i = 0; i < (1 << code_size); ++i) {
    map->Colors[i] = {platform::vga_palette[i].r, platform::vga_palette[i].g,
                      platform::vga_palette[i].b};
  }
  EGifSetGifVersion(gif_, true);
  ok_ = EGifPutScreenDesc(gif_, width, height, code_size, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Loops for ever.
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop[] = {1, 0, 0};
  ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, sizeof app, app) == GIF_OK &&
        EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_OK &&
        EGifPutExtensionTrailer(gif_) == GIF_OK;
}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifWriter::add(Frame frame, int held) {
  if (!ok_) return;
  if (std::find(frame.begin(), frame.end(), transparent) != frame.end()) {
    ok_ = false;  // would show through: better no GIF than a wrong one
    why_ = "the screen shows the colour kept for transparency";
    return;
  }
  const int delay = delay_ * held;
  if (last_.empty()) {
    pending_ = {{0, 0, width_, height_}, encode(frame, {0, 0, width_, height_}), delay, true};
    last_ = std::move(frame);
    return;
  }
  const Rect box = FrameDiff(last_, frame, width_).changes({0, 0, width_, height_}).box;
  if (box.w == 0) {  // the screen stays: the image before it shows that much longer
    pending_.delay += delay;
    return;
  }
  put(pending_);
  pending_ = {box, encode(frame, box), delay, false};
  last_ = std::move(frame);
}

std::string GifWriter::finish() {
  if (ok_ && !last_.empty()) put(pending_);
  const bool closed = gif_ != nullptr && EGifCloseFile(gif_, nullptr) == GIF_OK;
  gif_ = nullptr;
  if (ok_ && closed) return bytes_;
  if (why_.empty()) why_ = "giflib failed";
  return "";
}

// The codes of `r` in `frame`. An unchanged pixel may be written transparent or in its own
// colour: beside a change, its own colour is tried first, so that a rewritten text reads as
// plain text; elsewhere transparent, whose runs grow long.
std::vector<std::uint8_t> GifWriter::encode(const Frame& frame, const Rect& r) {
  own_.resize(static_cast<std::size_t>(r.w) * r.h);
  how_.resize(own_.size());
  for (int y = 0; y < r.h; ++y) {
    const std::size_t from = static_cast<std::size_t>(r.y + y) * width_ + r.x;
    const std::size_t to = static_cast<std::size_t>(y) * r.w;
    for (int x = 0; x < r.w; ++x) {
      own_[to + x] = frame[from + x];
      const bool same = !last_.empty() && last_[from + x] == frame[from + x];
      how_[to + x] = same ? Pixel::clear_first : Pixel::fixed;
    }
  }
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      if (how_[static_cast<std::size_t>(y) * r.w + x] != Pixel::fixed) continue;
      for (int ny = std::max(0, y - 1); ny <= std::min(r.h - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(r.w - 1, x + 1); ++nx) {
          Pixel& near = how_[static_cast<std::size_t>(ny) * r.w + nx];
          if (near == Pixel::clear_first) near = Pixel::own_first;
        }
      }
    }
  }
  return lzw_.encode(own_, how_, transparent);
}

void GifWriter::put(const Image& image) {
  const Rect& r = image.at;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  // A delay has 16 bits; a step is one image all the same.
  control.DelayTime = std::min(image.delay, longest_delay);
  control.TransparentColor = image.first ? NO_TRANSPARENT_COLOR : transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  ok_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_OK &&
        EGifPutImageDesc(gif_, r.x, r.y, r.w, r.h, false, nullptr) == GIF_OK;
  // giflib takes the codes in sub-blocks of at most 255 bytes, each after its length.
  GifByteType block[256];
  for (std::size_t at = 0; ok_ && at < image.codes.size(); at += 255) {
    block[0] = static_cast<GifByteType>(std::min<std::size_t>(255, image.codes.size() - at));
    std::memcpy(block + 1, &image.codes[at], block[0]);
    ok_ = (at == 0 ? EGifPutCode(gif_, code_size, block) : EGifPutCodeNext(gif_, block)) == GIF_OK;
  }
  ok_ = ok_ && EGifPutCodeNext(gif_, nullptr) == GIF_OK;
}

}  // namespace boardvue::chxtool
