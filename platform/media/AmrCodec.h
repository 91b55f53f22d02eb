#pragma once

// The AMR-NB speech codec (opencore-amr): 160 samples of 16-bit mono sound at
// 8000 Hz (20 ms) in, one storage-format frame (a header byte and its payload)
// out, and back.

#include <cstddef>
#include <cstdint>

namespace media {

class AmrEncoder {
 public:
  static constexpr int kFrameSamples = 160;
  static constexpr int kMaxFrameBytes = 32;
  // Modes 0 (4.75 kbit/s) to 7 (12.2 kbit/s).
  static constexpr int kMode122 = 7;

  explicit AmrEncoder(bool dtx = false);
  ~AmrEncoder();
  AmrEncoder(const AmrEncoder&) = delete;
  AmrEncoder& operator=(const AmrEncoder&) = delete;

  bool isValid() const { return state_ != nullptr; }
  // Encodes kFrameSamples samples into `out` (room for kMaxFrameBytes); answers the
  // frame's length with its header byte, or -1.
  int encode(int mode, const std::int16_t* speech, std::uint8_t* out, bool forceSpeech = false);

 private:
  void* state_;
};

class AmrDecoder {
 public:
  AmrDecoder();
  ~AmrDecoder();
  AmrDecoder(const AmrDecoder&) = delete;
  AmrDecoder& operator=(const AmrDecoder&) = delete;

  bool isValid() const { return state_ != nullptr; }
  // Decodes one frame of `bytes` bytes (header byte first; bytes the frame type
  // needs beyond them read as zero) into kFrameSamples samples.
  void decode(const std::uint8_t* frame, std::size_t bytes, std::int16_t* out, bool badFrame = false);

 private:
  void* state_;
};

}  // namespace media
