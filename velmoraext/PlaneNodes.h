#pragma once

// The plane-like nodes of the viewer's scene graph: a clip plane, a section cut, a section
// plane and the image overlay. Each is dispatched to its shader (ShaderLibrary slots 9 to
// 12).
//
// Model pointers are not owned and not reference-counted; engine objects held by a node are
// referenced by the setter and released by the node; getters return them without a
// reference.

#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "platform/engine/VLSg/vlNode.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/detail/ShadedNode.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API ClipPlane : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ClipPlane)

    static Math::vlVec4fMetaField* k_plane;

    ClipPlane();

    // The plane equation (a, b, c, d).
    void setPlane(const Math::vlVec4f& plane) { _plane = plane; }
    const Math::vlVec4f& getPlane() const { return _plane; }

protected:
    Math::vlVec4f _plane;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API SectionCut : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(SectionCut)

    static Core::vlStructMetaField* k_sectionPlane;

    SectionCut();

    void setSectionPlane(const orlend::model::CSectionPlane* plane) { _sectionPlane = plane; }
    const orlend::model::CSectionPlane* getSectionPlane() const { return _sectionPlane; }
    // True when the node has at least one child.
    bool hasGeometry() const;

protected:
    const orlend::model::CSectionPlane* _sectionPlane;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API SectionPlane : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(SectionPlane)

    static Core::vlStructMetaField* k_sectionPlane;
    static Core::vlStructMetaField* k_sectionPlaneProperty;
    static Core::vlObjectRefMetaField* k_quadGeometry;
    static Core::vlObjectRefMetaField* k_outlineGeometry;

    SectionPlane();

    void setSectionPlane(const orlend::model::CSectionPlane* plane) { _sectionPlane = plane; }
    const orlend::model::CSectionPlane* getSectionPlane() const { return _sectionPlane; }
    void setSectionPlaneProperty(const SectionPlaneProperty& property)
    {
        _sectionPlaneProperty = property;
    }
    const SectionPlaneProperty& getSectionPlaneProperty() const { return _sectionPlaneProperty; }
    void setQuadGeometry(Sg::vlNode* node);
    Sg::vlNode* getQuadGeometry() const { return _quadGeometry; }
    void setOutlineGeometry(Sg::vlNode* node);
    Sg::vlNode* getOutlineGeometry() const { return _outlineGeometry; }

protected:
    const orlend::model::CSectionPlane* _sectionPlane;
    SectionPlaneProperty _sectionPlaneProperty;
    Attrs::vlNonRefCountedAttrList* _attrList;
    Sg::vlNode* _quadGeometry;
    Sg::vlNode* _outlineGeometry;
};

class VL_VELMORAEXT_API ImageOverlay : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ImageOverlay)

    ImageOverlay();

protected:
    Attrs::vlNonRefCountedAttrList* _attrList;
};

} // namespace Vor::tarvio
