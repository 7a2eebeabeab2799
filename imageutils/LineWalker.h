#pragma once

// Visits the pixels of a segment between two integer ends, both included: n + 1 points for a
// segment whose larger extent is n, the first its start and the last its end.

namespace orlend::imageutils
{

class LineWalker
{
public:
    LineWalker(int x0, int y0, int x1, int y1);

    // Writes the next point; true while it lies between the two ends.
    bool Next(int& x, int& y);

private:
    int m_x0;
    int m_x1;
    int m_y0;
    int m_y1;
    double m_xStep = 0.0;
    double m_yStep = 0.0;
    int m_count = 0;
    long long m_length = 0;
};

} // namespace orlend::imageutils
