#pragma once

// The limits of every JPEG decode of the image code, set after jpeg_read_header: the declared
// picture against the pixel cap and against the bytes of the file, and the number of scans a
// progressive file may make libjpeg run through (each of which passes over the whole picture).

#include <cstdint>

struct jpeg_decompress_struct;
struct jpeg_progress_mgr;

namespace orlend::imageutils::detail
{

// Scans beyond these are a damaged or hostile file.
inline constexpr int kMaxJpegScans = 500;

// Whether the picture the header declared may be decoded from a file of length bytes. Every
// 8 x 8 block of a Huffman-coded sequential file takes at least 2 bits, so one byte holds at
// most 256 pixels; progressive and arithmetic-coded files can run far denser, and are allowed
// 1024 pixels a byte, more than any real picture needs.
bool JpegPictureAcceptable(const jpeg_decompress_struct& info, uint64_t length);

// Makes libjpeg give up on a file of more scans than kMaxJpegScans (through the error exit).
void LimitJpegScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress);

} // namespace orlend::imageutils::detail
