#pragma once

// The property the settings-record fuzz target checks, over the records the shell reads from
// the settings file at every start. The first byte chooses the record, the rest is its data:
//   0  a toolbar's pane layout text, a byte a character
//   1  the user toolbars' binary value
//   2  a tray's floating place: x, y, width, height (int32, little-endian; missing bytes 0)
//   3  the main window's placement: show command, left, top, right, bottom, then the
//      screen's width and height (int32 each)
// Every record is refused whole or read into values in range, and what is read writes a
// record that reads back the same.

#include <cstddef>
#include <cstdint>

namespace records_tests
{

// False when the property does not hold; never crashes on any input.
bool CheckSettingsRecord(const uint8_t* data, size_t size);

} // namespace records_tests
