#pragma once

// Text of a recorded call, shared by the recording fakes: "Name(a, b, c)".

#include "foundation/CColor.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace tarvio::testing
{

template <typename... Args>
std::string CallText(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    out << ')';
    return out.str();
}

inline std::string HexText(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// "r g b a".
inline std::string ColorText(orlend::utils::CColor color)
{
    std::ostringstream out;
    out << int(color.GetRed()) << ' ' << int(color.GetGreen()) << ' ' << int(color.GetBlue()) << ' '
        << int(color.GetAlpha());
    return out.str();
}

inline const char* OnOffText(bool on)
{
    return on ? "on" : "off";
}

} // namespace tarvio::testing
