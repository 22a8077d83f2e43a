// Colours packed as three 4-bit channels in one word, as the RWX and WRL
// writers step through them: red in bits 8-11, green 4-7, blue 0-3.
#pragma once

namespace zorvex {

// The channel at `shift` as a component 0..1, kept in single precision as
// the colour is stored, so 15 gives exactly 1.
inline float ColourComponent(unsigned word, int shift) {
  unsigned channel = (word >> shift) & 0xFu;
  return static_cast<float>(channel * (1.0 / 15.0));
}

}  // namespace zorvex
