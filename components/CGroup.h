#pragma once

// A component instance of a group definition: a private, normally unnamed definition that
// bundles entities. Its file form is exactly the instance's; only its class record differs.

#include "components/CComponentInstance.h"

namespace orlend::model
{

class CGroup : public CComponentInstance
{
    ORLEND_DECLARE_SERIAL(CGroup)

public:
    CGroup() = default;
    CGroup(const CGroup& other) = default;
    CGroup& operator=(const CGroup&) = delete;
    ~CGroup() override = default;

    CEntity* Clone() const override { return new CGroup(*this); }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etGroup; }
};

} // namespace orlend::model
