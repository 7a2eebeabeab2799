/*
 * Walks a segment by stepping one pixel at a time along its longer axis and rounding the other;
 * each point is computed from the start, so rounding errors do not add up.
 */
#include "imageutils/LineWalker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orlend::imageutils
{

LineWalker::LineWalker(int x0, int y0, int x1, int y1) : m_x0(x0), m_x1(x1), m_y0(y0), m_y1(y1)
{
    double dx = static_cast<double>(x1) - x0;
    double dy = static_cast<double>(y1) - y0;
    double n = std::max(std::fabs(dx), std::fabs(dy));
    m_length = static_cast<long long>(n);
    if (n > 0.0)
    {
        m_xStep = dx / n;
        m_yStep = dy / n;
    }
}

bool LineWalker::Next(int& x, int& y)
{
    // From (0,0) to (4,2) the steps are 1 and 0.5, so y runs 0, 1, 1, 2, 2.
    x = m_x0 + static_cast<int>(std::floor(m_count * m_xStep + 0.5));
    y = m_y0 + static_cast<int>(std::floor(m_count * m_yStep + 0.5));
    ++m_count;
    // Past the end point (which also ends a segment of one point after that point).
    if (m_count > m_length + 1)
    {
        return false;
    }
    bool inX = x >= std::min(m_x0, m_x1) && x <= std::max(m_x0, m_x1);
    bool inY = y >= std::min(m_y0, m_y1) && y <= std::max(m_y0, m_y1);
    return inX && inY;
}

} // namespace orlend::imageutils
