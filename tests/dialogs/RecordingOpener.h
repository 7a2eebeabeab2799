#pragma once

// A link opener that records each target it is asked to open instead of opening it, and puts
// the opener it replaced back when it goes.

#include "dialogs/LinkOpener.h"
#include "foundation/HookSlot.h"

#include <string>
#include <vector>

namespace dialogstest
{

class RecordingOpener
{
public:
    RecordingOpener() = default;
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    std::vector<std::string> opened;

private:
    orlend::utils::ScopedHook<LinkOpener> m_installed{SetLinkOpener,
                                                      [this](const std::string& target)
                                                      {
                                                          opened.push_back(target);
                                                          return true;
                                                      }};
};

} // namespace dialogstest
