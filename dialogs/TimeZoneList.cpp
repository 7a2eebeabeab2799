/*
 * Supplies the zone labels as one text and turns a single label into a signed offset in minutes.
 * The parser takes one label without its ";", so the text has to be split first.
 */
#include "dialogs/TimeZoneList.h"

#include <cctype>

const char* TimeZoneListText()
{
    return "UTC-12:00;UTC-11:00;UTC-10:00;UTC-09:30;UTC-09:00;UTC-08:30;UTC-08:00;UTC-07:00;"
           "UTC-06:00;UTC-05:00;UTC-04:30;UTC-04:00;UTC-03:30;UTC-03:00;UTC-02:30;UTC-02:00;"
           "UTC-01:00;UTC\u00b10;UTC+01:00;UTC+02:00;UTC+03:00;UTC+03:30;UTC+04:00;UTC+04:30;"
           "UTC+05:00;UTC+05:30;UTC+05:45;UTC+06:00;UTC+06:30;UTC+06:45;UTC+07:00;UTC+07:30;"
           "UTC+08:00;UTC+08:45;UTC+09:00;UTC+09:30;UTC+09:45;UTC+10:00;UTC+10:30;UTC+11:00;"
           "UTC+11:30;UTC+12:00;UTC+12:30;UTC+12:45;UTC+13:00;UTC+13:45;UTC+14:00;UTC+15:00;";
}

bool ParseTimeZoneLabel(const std::string& label, int& minutes)
{
    // This label has no sign or two-digit fields and would fail the form check below.
    if (label == "UTC\u00b10")
    {
        minutes = 0;
        return true;
    }
    // "UTC", a sign, two digits, ":", two digits.
    if (label.size() != 9 || label.compare(0, 3, "UTC") != 0 ||
        (label[3] != '+' && label[3] != '-') || label[6] != ':')
    {
        return false;
    }
    for (const size_t at : {4u, 5u, 7u, 8u})
    {
        // The cast matters because isdigit is undefined for negative char values, which UTF-8
        // bytes can be.
        if (std::isdigit(static_cast<unsigned char>(label[at])) == 0)
        {
            return false;
        }
    }
    const int hours = (label[4] - '0') * 10 + (label[5] - '0');
    const int rest = (label[7] - '0') * 10 + (label[8] - '0');
    if (rest >= 60)
    {
        return false;
    }
    // The sign covers hours and minutes together: "UTC-03:30" gives -(180 + 30) = -210. On failure
    // minutes stays untouched.
    minutes = (label[3] == '-' ? -1 : 1) * (hours * 60 + rest);
    return true;
}
