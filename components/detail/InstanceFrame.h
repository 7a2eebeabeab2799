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

// Pops one of the view's stacks when the push before it answered true.
class PopWhenPushed
{
public:
    PopWhenPushed(render::IModelView* view, bool pushed, void (render::IModelView::*pop)())
        : m_view(view), m_pushed(pushed), m_pop(pop)
    {
    }
    ~PopWhenPushed()
    {
        if (m_pushed)
        {
            (m_view->*m_pop)();
        }
    }
    PopWhenPushed(const PopWhenPushed&) = delete;
    PopWhenPushed& operator=(const PopWhenPushed&) = delete;

private:
    render::IModelView* m_view;
    bool m_pushed;
    void (render::IModelView::*m_pop)();
};

// The instance's own material as the view's draw object, when it has one.
class DrawMaterialScope : public PopWhenPushed
{
public:
    DrawMaterialScope(CComponentInstance* instance, render::IModelView* view)
        : PopWhenPushed(view, instance->PushDrawMaterial(view), &render::IModelView::PopDrawObject)
    {
    }
};

// The element's layer as the view's drawing layer, unless it is the default layer.
class DrawLayerScope : public PopWhenPushed
{
public:
    DrawLayerScope(const CDrawingElement* element, render::IModelView* view)
        : PopWhenPushed(view, PushDrawLayer(element, view), &render::IModelView::PopLayer)
    {
    }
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
