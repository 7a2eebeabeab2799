#pragma once

// The texts of typed values in XML documents, independent of the process locale ("."
// always). The writer and reader and the value formats of this folder share them.
//
// Writing: bool as 1 or 0; a char as its byte taken as unsigned (0 to 255); the other
// integers in decimal; a float with 9 and a double with 17 significant digits ("%.9g",
// "%.17g"), so that every value reads back to the same bits.
//
// Reading works like sscanf with one conversion: leading white space is skipped and the scan
// stops at the first character that does not fit ("12abc" reads as 12). It fails on an
// empty text, on text without a number, and on a number outside the target type's range
// (never wrapped: "300" is no unsigned char and "-1" no unsigned int). A char accepts -128 to
// 255, as it is written as an unsigned byte. Floats and doubles accept what strtod does,
// "inf" and "nan" included; a value beyond the type's range fails. On failure the output
// is left unchanged.
//
// int32_t and uint32_t are the int and unsigned int forms; int64_t and uint64_t (a C++ long
// and unsigned long here) are 64-bit like long long, so no integer is cut to 32 bits.

#include <cstdint>
#include <string>

namespace orlend
{

std::string XmlValueText(bool value);
std::string XmlValueText(char value);
std::string XmlValueText(unsigned char value);
std::string XmlValueText(short value);
std::string XmlValueText(unsigned short value);
std::string XmlValueText(int value);
std::string XmlValueText(unsigned int value);
std::string XmlValueText(int64_t value);
std::string XmlValueText(uint64_t value);
std::string XmlValueText(long long value);
std::string XmlValueText(unsigned long long value);
std::string XmlValueText(float value);
std::string XmlValueText(double value);

[[nodiscard]] bool ScanXmlValue(const std::string& text, bool* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, char* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, unsigned char* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, short* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, unsigned short* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, int* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, unsigned int* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, int64_t* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, uint64_t* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, long long* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, unsigned long long* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, float* value);
[[nodiscard]] bool ScanXmlValue(const std::string& text, double* value);

// The scans behind ScanXmlValue, for callers that read a number from the middle of a
// text: they start at text, skip white space and set end behind the number. False (end
// unchanged) when there is none or it is out of range.
[[nodiscard]] bool ScanXmlSigned(const char* text, long long minimum, long long maximum,
                                 long long& value, const char*& end);
[[nodiscard]] bool ScanXmlUnsigned(const char* text, unsigned long long maximum,
                                   unsigned long long& value, const char*& end);
[[nodiscard]] bool ScanXmlDouble(const char* text, double& value, const char*& end);
[[nodiscard]] bool ScanXmlFloat(const char* text, float& value, const char*& end);

} // namespace orlend
