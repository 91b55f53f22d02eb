// Writes the two sounds of the shake screens as 16-bit mono WAV files:
//   shake_sound.wav      a rattle of short noise bursts, 0.7 s, while the phone is shaken;
//   shake_sound_end.wav  a rising two-note chime, 0.6 s, when the results are in.
// Deterministic: the same bytes every run.
//
//   generate_shake_sounds RESOURCES_DIR

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<double>& samples) {
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(36 + samples.size() * 2));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, static_cast<std::uint32_t>(samples.size() * 2));
  for (double s : samples) {
    double clipped = s > 1 ? 1 : s < -1 ? -1 : s;
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000))));
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

// A small linear congruential generator: the same noise on every machine.
struct Noise {
  std::uint32_t state = 0x2545F491;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

std::vector<double> rattle() {
  const int n = static_cast<int>(0.7 * kRate);
  std::vector<double> out(n);
  Noise noise;
  double low = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Fourteen knocks a second, each a quick attack and decay of band-limited noise.
    double phase = std::fmod(t * 14, 1.0);
    double knock = phase < 0.02 ? phase / 0.02 : std::exp(-(phase - 0.02) * 18);
    low += 0.35 * (noise.next() - low);
    double body = 1.6 * low + 0.3 * std::sin(2 * kPi * 420 * t);
    double fade = std::min(1.0, (0.7 - t) / 0.08);
    out[i] = 0.8 * knock * body * fade;
  }
  return out;
}

std::vector<double> chime() {
  const int n = static_cast<int>(0.6 * kRate);
  std::vector<double> out(n, 0.0);
  struct Note {
    double start, frequency;
  };
  for (Note note : {Note{0.0, 1318.5}, Note{0.12, 1760.0}}) {  // E6, then A6
    for (int i = static_cast<int>(note.start * kRate); i < n; ++i) {
      double t = static_cast<double>(i) / kRate - note.start;
      double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 7);
      out[i] += 0.45 * envelope *
                (std::sin(2 * kPi * note.frequency * t) + 0.3 * std::sin(4 * kPi * note.frequency * t));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_shake_sounds RESOURCES_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!writeWav(dir + "/shake_sound.wav", rattle()) || !writeWav(dir + "/shake_sound_end.wav", chime())) {
    std::fprintf(stderr, "could not write the sounds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
