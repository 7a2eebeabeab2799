#pragma once

// Bounding volumes: vlVolume is the abstract volume, vlAABox an axis-aligned box given by its
// minimum and maximum corners. An empty box has minimum +FLT_MAX and maximum -FLT_MAX, so
// the first point it is extended by becomes both corners.

#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"

namespace Vor::Math
{

class VL_MATH_API vlVolume : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlVolume)

    // Makes the volume hold no points.
    virtual void empty() = 0;
    virtual bool isEmpty() const = 0;
    // Grows the volume to hold the point.
    virtual void extendBy(const vlVec3f& point) = 0;
    virtual void getCenter(vlVec3f& center) const = 0;
    virtual bool contains(const vlVec3f& point) const = 0;
};

class VL_MATH_API vlAABox : public vlVolume
{
    VL_ENGINE_CLASS(vlAABox)
    VL_ENGINE_CLASS_FIELDS

    static vlVec3fMetaField* k_min;
    static vlVec3fMetaField* k_max;

    void empty() override;
    bool isEmpty() const override;
    void extendBy(const vlVec3f& point) override;
    void extendBy(const vlAABox& box);
    void getCenter(vlVec3f& center) const override;
    vlVec3f getCenter() const;
    bool contains(const vlVec3f& point) const override;

    const vlVec3f& getMin() const { return _min; }
    const vlVec3f& getMax() const { return _max; }
    void setMin(const vlVec3f& corner) { _min = corner; }
    void setMax(const vlVec3f& corner) { _max = corner; }
    void set(const vlVec3f& minimum, const vlVec3f& maximum)
    {
        _min = minimum;
        _max = maximum;
    }

protected:
    vlVec3f _min;
    vlVec3f _max;
};

} // namespace Vor::Math
