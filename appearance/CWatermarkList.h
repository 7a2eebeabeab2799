#pragma once

// The watermarks of a style as one shareable XML value: references to watermarks in drawing
// order with null entries standing for the model (entries before the first marker are drawn
// behind the model, those after it in front), as in the watermark manager. Every non-null
// entry holds one reference on its watermark. Reading resolves names and equal watermarks
// against the current model's watermark manager.

#include "xml/XMLSerializableObjectBase.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CWatermark;
class CWatermarkManager;

class CWatermarkList : public XMLSerializableObjectBase
{
public:
    using Entries = std::vector<CWatermark*>;

    CWatermarkList() = default;
    // The entries in order, each non-null one referenced.
    explicit CWatermarkList(const Entries& entries);
    // Shares the other's watermarks.
    CWatermarkList(const CWatermarkList& other);
    CWatermarkList& operator=(const CWatermarkList&) = delete;
    ~CWatermarkList() override;

    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    // Into the open element: "count" and, with entries, the "screenimages" element. False
    // when a watermark's picture could not be saved into the package (the rest is written).
    bool WriteXML(IXMLOutput* output) override;
    // Appends the entries read; false without a current watermark manager, for a failed
    // entry or when the count does not match.
    bool ReadXML(IXMLInput* input) override;

    bool WriteEntry(IXMLOutput* output, CWatermark* watermark);
    CWatermark* ReadEntry(IXMLInput* input, bool& ok);

    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    // Null outside the list and for a model marker.
    CWatermark* GetAt(int32_t index) const;
    const Entries& GetEntries() const { return m_entries; }
    bool Contains(const CWatermark* watermark) const;
    // Releases and takes out the first entry of the watermark.
    bool Remove(CWatermark* watermark);
    // Same length and, place by place, both markers or equal watermarks.
    bool IsEqual(const CWatermarkList& other) const;
    // Adds the other's watermarks that this list lacks, behind or in front of the model as
    // they stand in the other list; a name taken (ignoring case) is made unique.
    void Merge(const CWatermarkList& other);

private:
    void Append(CWatermark* watermark);

    Entries m_entries;
};

// The current model's watermark manager; null without a current model or manager.
CWatermarkManager* GetCurrentWatermarkManager();

// The XML factory of watermark lists.
IXMLSerializableObject* CreateWatermarkList();

} // namespace orlend::model
