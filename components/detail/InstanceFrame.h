#pragma once

// The frame an instance sets up in the view around its definition while it is drawn or
// picked: the edit context, the instance's material and layer as inherited drawing state,
// and a transformation. Each scope pushes in its constructor and pops only what it pushed
// in its destructor, so that a frame is undone on every exit, in the reverse order.

#include "components/CComponentInstance.h"
#include "geometry/CTransformation.h"
#include "render/api/IDrawingBase.h"
#include "render/api/IModelView.h"

namespace orlend::model::detail
{

class EditContextScope
{
public:
    EditContextScope(CComponentInstance* instance, render::IModelView* view) : m_view(view)
    {
        m_view->PushEditContext(instance);
    }
    ~EditContextScope() { m_view->PopEditContext(); }
    EditContextScope(const EditContextScope&) = delete;
    EditContextScope& operator=(const EditContextScope&) = delete;

private:
    render::IModelView* m_view;
};

class DrawMaterialScope
{
public:
    DrawMaterialScope(CComponentInstance* instance, render::IModelView* view)
        : m_view(view), m_pushed(instance->PushDrawMaterial(view))
    {
    }
    ~DrawMaterialScope()
    {
        if (m_pushed)
        {
            m_view->PopDrawObject();
        }
    }
    DrawMaterialScope(const DrawMaterialScope&) = delete;
    DrawMaterialScope& operator=(const DrawMaterialScope&) = delete;

private:
    render::IModelView* m_view;
    bool m_pushed;
};

class DrawLayerScope
{
public:
    DrawLayerScope(const CDrawingElement* element, render::IModelView* view)
        : m_view(view), m_pushed(PushDrawLayer(element, view))
    {
    }
    ~DrawLayerScope()
    {
        if (m_pushed)
        {
            m_view->PopLayer();
        }
    }
    DrawLayerScope(const DrawLayerScope&) = delete;
    DrawLayerScope& operator=(const DrawLayerScope&) = delete;

private:
    render::IModelView* m_view;
    bool m_pushed;
};

// A transformation pushed on the drawing base of a view or a pick helper.
class TransformScope
{
public:
    TransformScope(render::IDrawingBase* base, const geometry::CTransformation& transformation,
                   bool toGL)
        : m_base(base), m_toGL(toGL)
    {
        m_base->PushTransform(transformation, toGL);
    }
    ~TransformScope() { m_base->PopTransform(m_toGL); }
    TransformScope(const TransformScope&) = delete;
    TransformScope& operator=(const TransformScope&) = delete;

private:
    render::IDrawingBase* m_base;
    bool m_toGL;
};

// The whole frame of a drawing pass: edit context, material, layer and the instance's draw
// transformation, pushed in that order.
class InstanceDrawFrame
{
public:
    InstanceDrawFrame(CComponentInstance* instance, render::IModelView* view, bool toGL)
        : m_context(instance, view), m_material(instance, view), m_layer(instance, view),
          m_transform(view, instance->GetDrawTransform(view), toGL)
    {
    }

private:
    EditContextScope m_context;
    DrawMaterialScope m_material;
    DrawLayerScope m_layer;
    TransformScope m_transform;
};

} // namespace orlend::model::detail
