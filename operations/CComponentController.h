#pragma once

// Gives one component instance (or group or image) a private copy of its definition: the
// definition's entities are copied while the model's materials, layers, fonts and other
// definitions stay shared, the copy gets a numbered name and a new GUID, joins the
// definition list and takes the instance over. Texts and dimensions attached to entities of
// the old definition through the instance are re-attached to the copies.

#include "operations/CCopier.h"

namespace orlend::model
{

class CComponentInstance;
class CEntity;
class CTarvioModel;

class CComponentController
{
public:
    CComponentController(CTarvioModel* model, CComponentInstance* instance);
    CComponentController(const CComponentController&) = delete;
    CComponentController& operator=(const CComponentController&) = delete;
    virtual ~CComponentController() = default;

    // Without always nothing happens to the only instance of a definition; answers whether
    // the instance was given a new definition.
    bool MakeUnique(bool always);
    // The copy made of an entity, null when none was made.
    CEntity* GetCopy(const CEntity* entity) const { return m_copier.GetCopy(entity); }

private:
    void RebindAnnotations();

    CTarvioModel* m_model;
    CComponentInstance* m_instance;
    CCopier m_copier;
};

// MakeUnique (false) and MakeUnique (true) through a controller made for the call.
bool MakeInstanceUnique(CTarvioModel* model, CComponentInstance* instance);
bool ForceInstanceUnique(CTarvioModel* model, CComponentInstance* instance);

} // namespace orlend::model
