#pragma once

// Positions written into a vertex array that the caller fills in full (configured with
// kFilledInFull): straight into the array's own block when it keeps its positions as packed
// floats, else through the array's setter. The edit is committed when the writer goes.
//
// PointBounds gathers the bound of the points written as the box's own extendBy would, one
// point at a time, and stores it in the box once.

#include "gfx/vlComponentEditInfo.h"
#include "gfx/vlVertexArray.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVolume.h"

#include <cstddef>

namespace tarvio::graphics::detail
{

class PositionWriter
{
public:
    PositionWriter(Vor::Gfx::vlVertexArray* array, unsigned count) : m_array(array)
    {
        m_info.component = Vor::Gfx::vlVertexComponent(Vor::Gfx::VL_GFX_POSITION, 0);
        m_info.first = 0;
        m_info.count = count;
        m_array->getEditableComponent(&m_info, 1);
        if (m_info.data != nullptr && m_info.stride == 3 * sizeof(float))
        {
            m_block = static_cast<float*>(m_info.data);
        }
        else
        {
            // Not a plain block: the edit ends before the setters write.
            m_array->commitComponentEdits(m_info, 0);
        }
    }
    ~PositionWriter()
    {
        if (m_block != nullptr)
        {
            m_array->commitComponentEdits(m_info, 0);
        }
    }
    PositionWriter(const PositionWriter&) = delete;
    PositionWriter& operator=(const PositionWriter&) = delete;

    void Set(unsigned vertex, const Vor::Math::vlVec3f& position)
    {
        if (m_block == nullptr)
        {
            m_array->setPosition(vertex, position);
            return;
        }
        float* at = m_block + 3 * static_cast<size_t>(vertex);
        at[0] = position[0];
        at[1] = position[1];
        at[2] = position[2];
    }

private:
    Vor::Gfx::vlVertexArray* m_array;
    Vor::Gfx::vlComponentEditInfo m_info;
    float* m_block = nullptr;
};

class PointBounds
{
public:
    // Starts from the box's corners (an emptied box gathers only the points added).
    explicit PointBounds(const Vor::Math::vlAABox& box) : m_low(box.getMin()), m_high(box.getMax())
    {
    }
    void Add(const Vor::Math::vlVec3f& point)
    {
        m_low.makeMin(point);
        m_high.makeMax(point);
    }
    void StoreIn(Vor::Math::vlAABox& box) const
    {
        box.setMin(m_low);
        box.setMax(m_high);
    }

private:
    Vor::Math::vlVec3f m_low;
    Vor::Math::vlVec3f m_high;
};

} // namespace tarvio::graphics::detail
