/*
 * Turns GIF bytes in memory into composited pictures, with giflib parsing the records and
 * unpacking the lines. open checks the canvas size and readies a transparent canvas; next and skip
 * both go through advance, which reads up to the next image, undoes the frame before it, draws the
 * new one and notes how that is to be undone in turn. The canvas, the saved rectangle and the
 * giflib handle carry over between calls, so frames are read forwards only. Counting opens a
 * second handle and leaves this state alone.
 */
#include "platform/gfx/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace gfx {
namespace {

// Reaches the read callback through UserData. It owns neither the bytes nor the cursor, so both
// must outlive the GifFileType.
struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t* cursor;
};

// With 10 bytes left and 16 asked for, it copies 10 and returns 10; the short count is how giflib
// learns that the data has ended.
int readFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  std::size_t left = r->data.size() - *r->cursor;
  std::size_t take = std::min<std::size_t>(left, n < 0 ? 0 : static_cast<std::size_t>(n));
  if (take == 0) return 0;  // empty data has no pointer to copy from
  std::memcpy(out, r->data.data() + *r->cursor, take);
  *r->cursor += take;
  return static_cast<int>(take);
}

void close(GifFileType* gif) {
  if (!gif) return;
  // Must come before DGifCloseFile, which frees the GifFileType holding this pointer.
  delete static_cast<Reader*>(gif->UserData);
  int err = 0;
  DGifCloseFile(gif, &err);
}

std::string gifMessage(int code) {
  const char* s = GifErrorString(code);
  // GifErrorString gives null for a code it does not know, and a std::string cannot be built from
  // null.
  return s ? s : "unknown GIF error";
}

}  // namespace

GifFileType* GifDecoder::openReader(std::span<const std::uint8_t> data, std::size_t* cursor, int* gifError) {
  auto* reader = new Reader{data, cursor};
  GifFileType* gif = DGifOpen(reader, readFromMemory, gifError);
  // An opened GifFileType keeps the reader until close deletes it; after a failure nothing holds
  // it, so it is freed here.
  if (!gif) delete reader;
  return gif;
}

base::Result<std::unique_ptr<GifDecoder>> GifDecoder::open(std::span<const std::uint8_t> data,
                                                           const ImageDecodeOptions& options) {
  std::unique_ptr<GifDecoder> d(new GifDecoder(data));
  int err = 0;
  // Reads the decoder's own copy through its own cursor, which stay in place because the decoder
  // lives on the heap. On the early returns below the destructor closes the handle.
  d->gif_ = openReader(d->data_, &d->cursor_, &err);
  if (!d->gif_) return imageError(Image::kCorrupt, "unreadable GIF: " + gifMessage(err));
  d->width_ = d->gif_->SWidth;
  d->height_ = d->gif_->SHeight;
  if (d->width_ <= 0 || d->height_ <= 0) return imageError(Image::kCorrupt, "GIF has no pixels");
  if (std::uint64_t(d->width_) * std::uint64_t(d->height_) > options.maxPixels)
    return imageError(Image::kTooLarge, "GIF canvas is too large");
  d->maxPixels_ = options.maxPixels;
  d->maxWork_ = options.maxGifWork;
  d->canvas_.assign(std::size_t(d->width_) * d->height_, 0);
  return d;
}

GifDecoder::~GifDecoder() { close(gif_); }

int GifDecoder::frameCount() const {
  // A separate cursor starting at the first byte, so frames can be counted between calls of next
  // without moving its position.
  std::size_t cursor = 0;
  int err = 0;
  GifFileType* gif = openReader(data_, &cursor, &err);
  if (!gif) return 0;
  int frames = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      int size = 0;
      GifByteType* block = nullptr;
      // The compressed blocks are walked but not unpacked, and a frame counts only once its last
      // block has been read.
      if (DGifGetCode(gif, &size, &block) == GIF_ERROR) break;
      while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) goto done;
      ++frames;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) goto done;
    } else if (type == TERMINATE_RECORD_TYPE) {
      break;
    }
  }
done:
  close(gif);
  return frames;
}

base::Result<std::optional<GifFrame>> GifDecoder::next() {
  GifFrame frame;
  if (!TAVELO_TRY(advance(true, &frame))) return std::optional<GifFrame>();
  return std::optional<GifFrame>(std::move(frame));
}

base::Result<bool> GifDecoder::skip() { return advance(false, nullptr); }

base::Result<> GifDecoder::spend(std::uint64_t pixels) {
  // Compared with what is left, since work_ + pixels could wrap around; the min keeps the unsigned
  // subtraction from going below zero.
  if (pixels <= maxWork_ - std::min(work_, maxWork_)) {
    work_ += pixels;
    return {};
  }
  finished_ = true;
  return imageError(Image::kTooLarge, "GIF takes too much work to decode");
}

base::Result<bool> GifDecoder::advance(bool handOut, GifFrame* out) {
  if (finished_) return false;
  auto damaged = [&](const std::string& what) {
    finished_ = true;
    return imageError(Image::kCorrupt, "damaged GIF: " + what);
  };
  // Fresh for each call, as a control block applies to the image that follows it.
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool hasGcb = false;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
    if (type == TERMINATE_RECORD_TYPE) {
      finished_ = true;
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
      // ext[0] is the length of the block and its data starts at ext + 1.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        DGifExtensionToGCB(ext[0], ext + 1, &gcb);
        hasGcb = true;
      }
      while (ext)
        if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif_) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
    const GifImageDesc& desc = gif_->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (!map || desc.Width <= 0 || desc.Height <= 0) return damaged("frame without colours or pixels");
    // A frame far larger than its canvas would take long to decode for nothing shown.
    const std::uint64_t area = std::uint64_t(desc.Width) * std::uint64_t(desc.Height);
    if (area > maxPixels_) return damaged("frame too large");
    // Its rectangle on the canvas; what lies outside is decoded and dropped.
    const int left = std::clamp(desc.Left, 0, width_), top = std::clamp(desc.Top, 0, height_);
    const int right = std::clamp(desc.Left + desc.Width, 0, width_);
    const int bottom = std::clamp(desc.Top + desc.Height, 0, height_);
    const std::uint64_t canvasArea = std::uint64_t(width_) * std::uint64_t(height_);
    // Paid before the canvas is touched. With full-size frames handed out on a 100 x 100 canvas,
    // the first costs 20,000 and each later one 30,000: the previous rectangle counts whether or
    // not it is restored.
    TAVELO_TRY(
        spend(area + std::uint64_t(lastWidth_) * std::uint64_t(lastHeight_) + (handOut ? canvasArea : 0)));

    // Undo the previous frame as it asked, in its rectangle only.
    if (pendingDisposal_ == DISPOSE_BACKGROUND || (pendingDisposal_ == DISPOSE_PREVIOUS && !saved_.empty())) {
      const std::uint32_t* from = pendingDisposal_ == DISPOSE_PREVIOUS ? saved_.data() : nullptr;
      for (int y = 0; y < lastHeight_; ++y) {
        std::uint32_t* row = &canvas_[std::size_t(lastTop_ + y) * width_ + lastLeft_];
        if (from)
          std::copy_n(from + std::size_t(y) * lastWidth_, lastWidth_, row);
        else
          std::fill_n(row, lastWidth_, 0u);
      }
    }
    saved_.clear();
    // Copied after the previous frame is undone and before this one is drawn, so it holds just
    // what must come back.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      saved_.reserve(std::size_t(right - left) * std::size_t(bottom - top));
      for (int y = top; y < bottom; ++y) {
        const std::uint32_t* row = &canvas_[std::size_t(y) * width_];
        saved_.insert(saved_.end(), row + left, row + right);
      }
    }

    std::vector<std::uint32_t> colours(map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i)
      colours[i] = premultiply(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255);

    std::vector<GifPixelType> line(desc.Width);
    auto putRow = [&](int row) {
      int y = desc.Top + row;
      if (y < top || y >= bottom) return;
      for (int x = left; x < right; ++x) {
        int index = line[x - desc.Left];
        // A skipped index leaves what the canvas already shows. With no transparent colour the
        // value is -1, which no index equals.
        if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
        canvas_[std::size_t(y) * width_ + x] = colours[index];
      }
    };
    if (desc.Interlace) {
      // Interlaced lines arrive in four passes. For a height of 10: rows 0 and 8, then 4, then 2
      // and 6, then the odd rows.
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) {
          if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR)
            return damaged(gifMessage(gif_->Error));
          putRow(row);
        }
    } else {
      for (int row = 0; row < desc.Height; ++row) {
        if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
        putRow(row);
      }
    }
    // Undoing waits for the next call, which needs the rectangle this frame covered as well as its
    // disposal.
    pendingDisposal_ = gcb.DisposalMode;
    lastLeft_ = left, lastTop_ = top, lastWidth_ = right - left, lastHeight_ = bottom - top;
    // The canvas is copied into the image, so later frames do not alter it. A stored delay of 10
    // becomes 0.1 seconds.
    if (out)
      *out =
          GifFrame{Image::fromPixels(width_, height_, canvas_), hasGcb ? gcb.DelayTime / 100.0 : 0.0, hasGcb};
    return true;
  }
}

base::Result<std::vector<GifFrame>> GifDecoder::decodeAll(std::span<const std::uint8_t> data,
                                                          std::size_t maxFrames,
                                                          const ImageDecodeOptions& options) {
  auto decoder = TAVELO_TRY(open(data, options));
  std::vector<GifFrame> frames;
  while (frames.size() < maxFrames) {
    auto frame = decoder->next();
    if (!frame) {
      if (frames.empty()) return std::move(frame).error();
      break;
    }
    if (!*frame) break;
    frames.push_back(std::move(**frame));
  }
  if (frames.empty()) return imageError(Image::kCorrupt, "GIF has no frames");
  return frames;
}

}  // namespace gfx
