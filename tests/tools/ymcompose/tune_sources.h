// Small tune sources shared by the compiler tests.
#pragma once

#include "tools/ymcompose/compiler.h"
#include "tools/ymcompose/tune_parser.h"

#include <string>

namespace ymcompose::testing {

// A "YM6!" tune with every effect the compiler writes: a square (sid) on A and a drum on C in
// its first row, an envelope restart (buzzer) on B in its second. Speed 2: rows start at frames
// 0 and 2.
inline constexpr const char* EffectTune = R"(format YM6
speed 2
sample boom
  length 40
  rate 10000
instrument drum
  digidrum boom
instrument sid
  volume 12
  sid 0
instrument buzz
  buzzer 8
  mix -
pattern lead
  @sid A-4
pattern bass
  @buzz A-2
pattern beat
  drum
pattern rest
  ---
order
  lead | rest | beat
  rest | bass | rest
)";

inline YmFileContent compileText(const std::string& source) {
    return compileTune(parseTune(source));
}

} // namespace ymcompose::testing
