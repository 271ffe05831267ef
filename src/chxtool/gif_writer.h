// An animated GIF of screens, one image a screen: the box of what changed since the one
// before, drawn over it.
#pragma once

#include <string>
#include <vector>

#include "chxtool/frames.h"
#include "chxtool/gif_lzw.h"

struct GifFileType;

namespace boardvue::chxtool {

class GifWriter {
 public:
  // Frames of width x height palette indices, each shown `delay_ms` (rounded to 10 ms) a
  // time it is held.
  GifWriter(int width, int height, int delay_ms);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // One image a frame, with its delay: viewers show an image of a delay under 2 cs for
  // 100 ms or more, so a frame in several images plays as a run of partial screens.
  // `held`: delays the frame shows for.
  void add(Frame frame, int held);

  // The whole file; empty, with why(), when it could not be made.
  std::string finish();
  const std::string& why() const { return why_; }

 private:
  struct Image {
    Rect at;
    std::vector<std::uint8_t> codes;  // LZW-coded
    int delay = 0;                    // centiseconds
    bool first = false;
  };

  std::vector<std::uint8_t> encode(const Frame& frame, const Rect& r);
  void put(const Image& image);

  int width_, height_, delay_;
  GifFileType* gif_ = nullptr;
  bool ok_ = false;
  std::string why_;
  std::string bytes_;
  Frame last_;     // the screen as the images so far leave it
  Image pending_;  // written once the next change, or the end, fixes its delay
  GifLzw lzw_;
  std::vector<std::uint8_t> own_;  // an image's pixels, kept between images
  std::vector<Pixel> how_;
};

}  // namespace boardvue::chxtool
