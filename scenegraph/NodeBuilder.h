#pragma once

// NodeBuilder: the base of the builders that turn the entities of one component into engine
// scene-graph nodes. A builder is made for one component, fed its entities, asked once for
// its node and destroyed; every node it hands out is owned by the caller.

namespace orlend::model
{
class CEntity;
} // namespace orlend::model

namespace tarvio::graphics
{

class NodeBuilder
{
public:
    NodeBuilder() = default;
    virtual ~NodeBuilder();
    NodeBuilder(const NodeBuilder&) = delete;
    NodeBuilder& operator=(const NodeBuilder&) = delete;

    // Whether geometry built for the component may be compiled into a display list (the
    // engine geometry flag 4): the engine setting "useDisplayList" (section 4, false when
    // absent) is on and the component is not the model's active component, which changes
    // too often to be compiled. False for a null component, one without a model, or without
    // the engine's settings.
    static bool UseDisplayList(orlend::model::CEntity* component);
};

} // namespace tarvio::graphics
