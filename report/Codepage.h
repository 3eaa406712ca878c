// Code page 1250, the single-byte text of the report file, to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

// Every character code page 1250 cannot hold, and every malformed UTF-8 byte, becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);

// The five bytes code page 1250 leaves undefined become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp1250);
