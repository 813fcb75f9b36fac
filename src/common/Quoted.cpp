#include "Quoted.h"

#include <array>

namespace pegmoor {

namespace {

constexpr std::size_t LongestShown = 60;

void AppendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    case '\'': out += "\\'"; return;
    default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        return;
    }
    constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

} // namespace

std::string Quoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text.substr(0, LongestShown)) AppendEscaped(out, static_cast<unsigned char>(c));
    out += '\'';
    if (text.size() > LongestShown) out += "...";
    return out;
}

} // namespace pegmoor
