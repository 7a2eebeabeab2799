#include "bench/viewer/PhaseTable.h"

#include "bench/support/ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace benchphases
{

namespace
{

struct Mark
{
    std::string name;
    double sinceExec = 0.0;
    double cpu = 0.0;
    double mainCpu = 0.0;
    double faults = 0.0;
};

// The "mark NAME|SINCE CPU MAIN FAULTS" lines of a run, in order; the exec itself first.
std::vector<Mark> ParseMarks(const std::string& output)
{
    std::vector<Mark> marks{Mark{"exec"}};
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t bar = line.find('|');
        if (line.rfind("mark ", 0) != 0 || bar == std::string::npos)
        {
            continue;
        }
        Mark mark;
        mark.name = line.substr(5, bar - 5);
        std::istringstream values(line.substr(bar + 1));
        if (values >> mark.sinceExec >> mark.cpu >> mark.mainCpu >> mark.faults)
        {
            marks.push_back(mark);
        }
    }
    return marks;
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The index of the first mark of the name after the given one; the last mark when none.
size_t FindMark(const std::vector<Mark>& marks, const std::string& name, size_t after)
{
    for (size_t i = after + 1; i < marks.size(); ++i)
    {
        if (marks[i].name == name)
        {
            return i;
        }
    }
    return marks.size() - 1;
}

struct Row
{
    std::string name;
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> mainCpu;
    std::vector<double> faults;

    void Add(const Mark& from, const Mark& to)
    {
        wall.push_back(to.sinceExec - from.sinceExec);
        cpu.push_back(to.cpu - from.cpu);
        mainCpu.push_back(to.mainCpu - from.mainCpu);
        faults.push_back(to.faults - from.faults);
    }

    void Print() const
    {
        const double w = Median(wall);
        const double c = Median(cpu);
        const double m = Median(mainCpu);
        std::printf("  %-36s %8.1f %8.1f %6.2f %6.2f %8.0f\n", name.c_str(), w, c,
                    w > 0 ? c / w : 0.0, w > 0 ? m / w : 0.0, Median(faults));
    }
};

void PrintHeader(const char* first)
{
    std::printf("  %-36s %8s %8s %6s %6s %8s\n", first, "wall ms", "cpu ms", "cores", "main",
                "faults");
}

} // namespace

bool PrintPhaseTable(const std::string& title, const std::vector<std::string>& arguments,
                     const std::string& outFile, int runs)
{
    std::vector<std::vector<Mark>> all;
    for (int i = 0; i < runs; ++i)
    {
        const benchchild::ChildRun child = benchchild::RunChild(arguments, outFile);
        std::vector<Mark> marks = ParseMarks(child.output);
        if (!child.ran || marks.size() < 2)
        {
            std::printf("%s: phase run failed\n", title.c_str());
            return false;
        }
        all.push_back(std::move(marks));
    }
    // The steps as the first run noted them; a run whose steps differ is left out of them.
    const std::vector<Mark>& order = all.front();
    std::vector<Row> steps(order.size() - 1);
    for (size_t i = 1; i < order.size(); ++i)
    {
        steps[i - 1].name = order[i - 1].name + " > " + order[i].name;
    }
    // Start: to the read's start (the main frame made, the GL views not yet set up); load:
    // the read, the views' GL set-up beside it; scene build: from the read's end to the
    // geometry prepared in the first traversal; first draw: from there to the first swap.
    const char* bounds[] = {"read start", "read done", "geometry prepared", "first swap"};
    const char* phaseNames[] = {"start", "load", "scene build", "first draw"};
    Row phases[4];
    Row total;
    total.name = "exec to first swap";
    for (int p = 0; p < 4; ++p)
    {
        phases[p].name = phaseNames[p];
    }
    for (const std::vector<Mark>& marks : all)
    {
        if (marks.size() == order.size())
        {
            bool same = true;
            for (size_t i = 0; i < marks.size(); ++i)
            {
                same = same && marks[i].name == order[i].name;
            }
            for (size_t i = 1; same && i < marks.size(); ++i)
            {
                steps[i - 1].Add(marks[i - 1], marks[i]);
            }
        }
        size_t from = 0;
        for (int p = 0; p < 4; ++p)
        {
            const size_t to = FindMark(marks, bounds[p], from);
            phases[p].Add(marks[from], marks[to]);
            from = to;
        }
        total.Add(marks.front(), marks.back());
    }
    std::printf("%s: phases to the first frame, medians of %d runs (cores: cpu time of all "
                "threads over wall time; main: the main thread's)\n",
                title.c_str(), runs);
    PrintHeader("phase");
    for (const Row& row : phases)
    {
        row.Print();
    }
    total.Print();
    PrintHeader("step");
    for (const Row& row : steps)
    {
        if (!row.wall.empty())
        {
            row.Print();
        }
    }
    return true;
}

} // namespace benchphases
