/*
 * Wraps the opencore-amrnb encoder and decoder, each object owning one codec state from
 * constructor to destructor. The codec carries its state from frame to frame, so an object serves
 * one stream, in order. If the state could not be made, encode() answers -1 and decode() writes
 * silence.
 */
#include "platform/media/AmrCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cstring>

namespace media {

AmrEncoder::AmrEncoder(bool dtx) : state_(Encoder_Interface_init(dtx ? 1 : 0)) {}

AmrEncoder::~AmrEncoder() {
  if (state_) Encoder_Interface_exit(state_);
}

int AmrEncoder::encode(int mode, const std::int16_t* speech, std::uint8_t* out, bool forceSpeech) {
  if (!state_ || !speech || !out || mode < MR475 || mode > MR122) return -1;
  // The encoder writes at most 32 bytes for any mode.
  unsigned char frame[64] = {};
  int n = Encoder_Interface_Encode(state_, static_cast<Mode>(mode), speech, frame, forceSpeech ? 1 : 0);
  // The frame is checked before copying, so on failure `out` is left untouched.
  if (n <= 0 || n > kMaxFrameBytes) return -1;
  std::memcpy(out, frame, static_cast<std::size_t>(n));
  return n;
}

AmrDecoder::AmrDecoder() : state_(Decoder_Interface_init()) {}

AmrDecoder::~AmrDecoder() {
  if (state_) Decoder_Interface_exit(state_);
}

void AmrDecoder::decode(const std::uint8_t* frame, std::size_t bytes, std::int16_t* out, bool badFrame) {
  if (!out) return;
  // Missing input gives 160 zero samples, so the caller need not clear `out` beforehand.
  if (!state_ || !frame || bytes == 0) {
    std::fill_n(out, AmrEncoder::kFrameSamples, std::int16_t{0});
    return;
  }
  // The decoder reads as many bytes as the header's frame type says: never past ours.
  unsigned char padded[64] = {};
  std::memcpy(padded, frame, std::min<std::size_t>(bytes, AmrEncoder::kMaxFrameBytes));
  Decoder_Interface_Decode(state_, padded, out, badFrame ? 1 : 0);
}

}  // namespace media
