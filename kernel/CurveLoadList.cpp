#include "kernel/CurveLoadList.h"

#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"

#include <algorithm>

namespace orlend::model
{

namespace
{

struct Entry
{
    CCurve* curve;
    std::vector<CEdge*> edges;
    std::unordered_set<CEdge*> held;
};

struct LoadList
{
    std::vector<Entry> entries;
    std::unordered_map<const CCurve*, size_t> index;
};

LoadList& List()
{
    static LoadList list;
    return list;
}

void DissolveEntry(Entry& entry, bool eraseOrphans)
{
    for (auto edge = entry.edges.rbegin(); edge != entry.edges.rend(); ++edge)
    {
        CEdge* held = *edge;
        held->MarkChanged(true);
        NotifyBackReferences(held, kBackReferenceCurveChanged, nullptr);
        held->ClearCurveOnLoad();
        if (eraseOrphans && held->GetParent() == nullptr)
        {
            held->Erase();
        }
    }
    entry.curve->SetEdgeCount(0);
    entry.curve->Erase();
}

} // namespace

void CurveLoadList::Add(CCurve* curve, CEdge* edge)
{
    LoadList& list = List();
    const auto found = list.index.find(curve);
    if (found == list.index.end())
    {
        list.index.emplace(curve, list.entries.size());
        list.entries.push_back(Entry{curve, {edge}, {edge}});
        return;
    }
    Entry& entry = list.entries[found->second];
    if (entry.held.insert(edge).second)
    {
        entry.edges.push_back(edge);
    }
}

void CurveLoadList::Remove(CEdge* edge, const CCurve* curve)
{
    LoadList& list = List();
    const auto found = list.index.find(curve);
    if (found == list.index.end())
    {
        return;
    }
    Entry& entry = list.entries[found->second];
    if (entry.held.erase(edge) == 0)
    {
        return;
    }
    entry.edges.erase(std::find(entry.edges.begin(), entry.edges.end(), edge));
    if (entry.edges.empty())
    {
        entry.curve = nullptr;
        list.index.erase(found);
    }
}

void CurveLoadList::CheckCurves(bool eraseOrphans)
{
    LoadList& list = List();
    // Taken out first, so that erasures during the check cannot reach a half-walked list.
    std::vector<Entry> entries;
    entries.swap(list.entries);
    list.index.clear();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        CCurve* curve = entry->curve;
        if (curve == nullptr)
        {
            continue;
        }
        const int32_t count = static_cast<int32_t>(entry->edges.size());
        CEdge* first = curve->GetFirstEdge() != nullptr ? curve->GetFirstEdge() : entry->edges[0];
        CEdge* last = curve->GetLastEdge();
        bool keep = false;
        if (curve->RebuildChain(first, count) == count)
        {
            if (last == nullptr)
            {
                keep = true;
                curve->UpdateGeometry(true, false);
            }
            else if (curve->GetLastEdge() == last)
            {
                keep = true;
            }
            else if (curve->RebuildChain(last, count) == count && curve->GetLastEdge() == first)
            {
                keep = true;
            }
        }
        if (!keep)
        {
            DissolveEntry(*entry, eraseOrphans);
        }
    }
}

void CurveLoadList::Clear()
{
    List().entries.clear();
    List().index.clear();
}

int32_t CurveLoadList::GetEntryCount()
{
    return static_cast<int32_t>(List().entries.size());
}

std::vector<CEdge*> CurveLoadList::GetEdges(const CCurve* curve)
{
    const auto found = List().index.find(curve);
    if (found == List().index.end())
    {
        return {};
    }
    return List().entries[found->second].edges;
}

} // namespace orlend::model
