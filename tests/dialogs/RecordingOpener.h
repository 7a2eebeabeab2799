#pragma once

// A link opener that records each target it is asked to open instead of opening it, and puts
// the opener it replaced back when it goes.

#include "dialogs/LinkOpener.h"

#include <string>
#include <vector>

namespace dialogstest
{

class RecordingOpener
{
public:
    RecordingOpener()
    {
        m_previous = SetLinkOpener(
            [this](const std::string& target)
            {
                opened.push_back(target);
                return true;
            });
    }
    ~RecordingOpener() { SetLinkOpener(m_previous); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    std::vector<std::string> opened;

private:
    LinkOpener m_previous;
};

} // namespace dialogstest
