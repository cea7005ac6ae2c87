#pragma once

#include <string>
#include <string_view>

namespace kvadron {

// The game's files hold Windows-1251 text, one byte per character; the program itself works
// in UTF-8. Every byte value has a character (0x98, unassigned in the code page, stands for
// U+0098 as Windows has it), so bytes -> UTF-8 -> bytes gives back the same bytes.

// UTF-8 to Windows-1251. A character the code page lacks becomes "?", and so does every byte
// that does not belong to a well-formed UTF-8 sequence.
std::string toCp1251(std::string_view utf8);

// Windows-1251 to UTF-8.
std::string fromCp1251(std::string_view bytes);

} // namespace kvadron
