#include "platform/gfx/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace gfx {
namespace {

struct Reader {
  std::span<const std::uint8_t> data;
  std::size_t* cursor;
};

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
  delete static_cast<Reader*>(gif->UserData);
  int err = 0;
  DGifCloseFile(gif, &err);
}

std::string gifMessage(int code) {
  const char* s = GifErrorString(code);
  return s ? s : "unknown GIF error";
}

}  // namespace

GifFileType* GifDecoder::openReader(std::span<const std::uint8_t> data, std::size_t* cursor, int* gifError) {
  auto* reader = new Reader{data, cursor};
  GifFileType* gif = DGifOpen(reader, readFromMemory, gifError);
  if (!gif) delete reader;
  return gif;
}

std::unique_ptr<GifDecoder> GifDecoder::open(std::span<const std::uint8_t> data, base::Error* error,
                                             const ImageDecodeOptions& options) {
  std::unique_ptr<GifDecoder> d(new GifDecoder(data));
  int err = 0;
  d->gif_ = openReader(d->data_, &d->cursor_, &err);
  if (!d->gif_) {
    if (error) *error = imageError(Image::kCorrupt, "unreadable GIF: " + gifMessage(err));
    return nullptr;
  }
  d->width_ = d->gif_->SWidth;
  d->height_ = d->gif_->SHeight;
  if (d->width_ <= 0 || d->height_ <= 0) {
    if (error) *error = imageError(Image::kCorrupt, "GIF has no pixels");
    return nullptr;
  }
  if (std::uint64_t(d->width_) * std::uint64_t(d->height_) > options.maxPixels) {
    if (error) *error = imageError(Image::kTooLarge, "GIF canvas is too large");
    return nullptr;
  }
  d->maxPixels_ = options.maxPixels;
  d->canvas_.assign(std::size_t(d->width_) * d->height_, 0);
  return d;
}

GifDecoder::~GifDecoder() { close(gif_); }

int GifDecoder::frameCount() const {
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

std::optional<GifFrame> GifDecoder::next(base::Error* error) {
  if (finished_) return std::nullopt;
  auto damaged = [&](const std::string& what) -> std::optional<GifFrame> {
    finished_ = true;
    if (error) *error = imageError(Image::kCorrupt, "damaged GIF: " + what);
    return std::nullopt;
  };
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool hasGcb = false;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
    if (type == TERMINATE_RECORD_TYPE) {
      finished_ = true;
      return std::nullopt;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR) return damaged(gifMessage(gif_->Error));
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
    if (std::uint64_t(desc.Width) * std::uint64_t(desc.Height) > maxPixels_)
      return damaged("frame too large");

    // Undo the previous frame as it asked.
    if (pendingDisposal_ == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, lastTop_); y < std::min(height_, lastTop_ + lastHeight_); ++y)
        for (int x = std::max(0, lastLeft_); x < std::min(width_, lastLeft_ + lastWidth_); ++x)
          canvas_[std::size_t(y) * width_ + x] = 0;
    } else if (pendingDisposal_ == DISPOSE_PREVIOUS && !saved_.empty()) {
      canvas_ = saved_;
    }
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved_ = canvas_;

    std::vector<std::uint32_t> colours(map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i)
      colours[i] = premultiply(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255);

    std::vector<GifPixelType> line(desc.Width);
    auto putRow = [&](int row) {
      int y = desc.Top + row;
      if (y < 0 || y >= height_) return;
      for (int i = 0; i < desc.Width; ++i) {
        int x = desc.Left + i;
        int index = line[i];
        if (x < 0 || x >= width_ || index == gcb.TransparentColor || index >= map->ColorCount) continue;
        canvas_[std::size_t(y) * width_ + x] = colours[index];
      }
    };
    if (desc.Interlace) {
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
    pendingDisposal_ = gcb.DisposalMode;
    lastLeft_ = desc.Left, lastTop_ = desc.Top, lastWidth_ = desc.Width, lastHeight_ = desc.Height;
    return GifFrame{Image::fromPixels(width_, height_, canvas_), hasGcb ? gcb.DelayTime / 100.0 : 0.0,
                    hasGcb};
  }
}

std::vector<GifFrame> GifDecoder::decodeAll(std::span<const std::uint8_t> data, std::size_t maxFrames,
                                            base::Error* error, const ImageDecodeOptions& options) {
  std::vector<GifFrame> frames;
  auto decoder = open(data, error, options);
  if (!decoder) return frames;
  base::Error damage;
  while (frames.size() < maxFrames) {
    auto frame = decoder->next(&damage);
    if (!frame) break;
    frames.push_back(std::move(*frame));
  }
  if (frames.empty() && error)
    *error = damage.domain.empty() ? imageError(Image::kCorrupt, "GIF has no frames") : damage;
  return frames;
}

}  // namespace gfx
