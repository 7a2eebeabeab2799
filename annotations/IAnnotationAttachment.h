#pragma once

// What the model's texts and dimensions offer the component and copy code about the entities
// they are attached to. The annotation classes implement it; the kernel reaches an
// annotation through AsAnnotationAttachment, so that it needs no annotation class. Until
// those classes exist nothing implements it and every entity answers null.

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::mfc
{
class CMapPtrToPtr;
}

namespace orlend::model
{
class CComponentInstance;
class CEntity;
class CEntitySet;
} // namespace orlend::model

namespace orlend::annotations
{

class IAnnotationAttachment
{
public:
    virtual ~IAnnotationAttachment() = default;

    // Attached to an entity: one of its two attachment entities, or an instance on one of
    // its two instance paths.
    virtual bool IsAttached() const = 0;
    // The attachment refers to the entity (the instance of an attachment path, or the
    // entity it is attached to).
    virtual bool RefersTo(const model::CEntity* entity) const = 0;
    // Adds the entities of the attachment paths; without outermost the outermost element of
    // each path is left out, and a reference marked to be stored detached adds nothing.
    virtual void CollectReferences(model::CEntitySet& set, bool outermost) const = 0;
    // Puts replacement (null detaches) in the place of entity in the attachment.
    virtual void RebindReferences(model::CEntity* entity, model::CEntity* replacement) = 0;
    // After an explode: the attachments through the replaced instance move to the exploded
    // entities (found through the copier's map, or the moved entities themselves when null).
    virtual void OnInstanceExploded(model::CComponentInstance* instance,
                                    const mfc::CMapPtrToPtr* copies) = 0;
    // Marks a reference whose outermost elements are not all in the set to be stored
    // detached, so that its copy becomes a free point.
    virtual void DetachOutside(const model::CEntitySet& set) = 0;
    // Follows a transformation of the entities it may be attached to, with the mode word and
    // how it is involved: 3 chosen and moved with its attachment, 2 chosen but its attachment
    // could not be followed, 1 reached only as a dependent of the chosen entities.
    virtual void TransformAttachment(const geometry::CTransformation& /*transformation*/,
                                     int32_t /*mode*/, int32_t /*code*/)
    {
    }
    // A text's leader type (0: none, the text stays where it is on the screen); -1 for a
    // dimension.
    virtual int32_t GetLeaderType() const { return -1; }
};

// The screen placement of a text attached to a point of the model.
class ITextScreenAttachment
{
public:
    virtual ~ITextScreenAttachment() = default;

    // Either of the two attachment flags is set.
    virtual bool HasAttachmentFlag() const = 0;
    // The model position the text is anchored at.
    virtual bool GetAnchorPosition(double& x, double& y, double& z) const = 0;
    // The screen position as fractions of the viewport width and height.
    virtual void SetScreenPosition(double fractionX, double fractionY) = 0;
    // Clears both attachment flags (marking the text changed).
    virtual void ClearAttachmentFlags() = 0;
};

// The entity's annotation interfaces; null for an entity that is no text or dimension.
IAnnotationAttachment* AsAnnotationAttachment(model::CEntity* entity);
ITextScreenAttachment* AsTextScreenAttachment(model::CEntity* entity);

// Appends the texts and dimensions among the entities of the container walk.
void CollectAnnotations(const std::vector<model::CEntity*>& entities,
                        std::vector<IAnnotationAttachment*>& annotations);

} // namespace orlend::annotations
