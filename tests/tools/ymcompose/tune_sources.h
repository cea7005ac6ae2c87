// Small tune sources shared by the compiler tests.
#pragma once

#include "tools/ymcompose/compiler.h"
#include "tools/ymcompose/tune_parser.h"

#include <string>

namespace ymcompose::testing {

inline YmFileContent compileText(const std::string& source) {
    return compileTune(parseTune(source));
}

} // namespace ymcompose::testing
