/*
 * Parses a whitespace-separated fixture into polygons, each with its expected area, its corners
 * and its query points paired with their expected codes. Every call reads the file anew and
 * returns its own list.
 */
#pragma once

// The random polygons with exact areas and point classifications written by
// tests/generators/polygon_points.py (code 1 inside, 8 outside), read from the source tree
// named by TARVIO_SOURCE_DIR; empty when it is not set.

#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>
#include <utility>
#include <vector>

namespace tarvio::testing
{

struct ReferencePoint
{
    double x = 0;
    double y = 0;
};

struct ReferencePolygon
{
    std::string name;
    double area = 0;
    std::vector<ReferencePoint> points;
    std::vector<std::pair<ReferencePoint, int>> queries;
};

inline std::vector<ReferencePolygon> ReadReferencePolygons()
{
    std::vector<ReferencePolygon> result;
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    if (root == nullptr)
    {
        return result;
    }
    std::ifstream in(std::string(root) + "/tests/fixtures/geometry/polygon_points.txt");
    // A stream starts with the global locale, under which a test could make 0.5 unreadable; the
    // classic one fixes the decimal point.
    in.imbue(std::locale::classic());
    std::string word;
    // A record such as "polygon tri 3 0.5", three x y pairs, a label with the count 1, then "0.2
    // 0.2 1" gives three points and one query with code 1.
    while (in >> word)
    {
        if (word == "#")
        {
            // Drops the rest of the comment line; the next extraction overwrites word.
            std::getline(in, word);
            continue;
        }
        if (word != "polygon")
        {
            break;
        }
        ReferencePolygon reference;
        int count = 0;
        in >> reference.name >> count >> reference.area;
        for (int i = 0; i < count; ++i)
        {
            ReferencePoint p;
            in >> p.x >> p.y;
            reference.points.push_back(p);
        }
        int queries = 0;
        in >> word >> queries;
        for (int i = 0; i < queries; ++i)
        {
            ReferencePoint q;
            int code = 0;
            in >> q.x >> q.y >> code;
            reference.queries.emplace_back(q, code);
        }
        result.push_back(reference);
    }
    return result;
}

} // namespace tarvio::testing
