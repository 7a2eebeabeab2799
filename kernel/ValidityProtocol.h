#pragma once

// The steps that every class's validity check takes around its own tests, in their fixed
// order: 0 while checks are skipped, the stored result of an entity already checked, 3 for
// an object of the wrong class, then the base class's check, whose non-zero result is
// stored and ends the check; and any exception inside becoming 3 with the
// "Unknown Error while validating %s\n" line. A class's check reads:
//
//     return GuardValidityCheck(*this, results, [&]() -> int32_t {
//         if (const auto ended = BeginValidityCheck(*this, GetThisClass(), "CEdge", results,
//                 [&] { return Base::CheckValidity(mode, results); }))
//         {
//             return *ended;
//         }
//         ... the class's own tests ...
//     });

#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "kernel/CException.h"
#include "kernel/CRuntimeClass.h"
#include "kernel/ValidityReport.h"

#include <optional>

namespace orlend::model
{

// The result that ends the check before the class's own tests, or nothing when they follow.
// baseCheck runs the base class's check.
template <typename BaseCheck>
std::optional<int32_t> BeginValidityCheck(const CEntity& entity, const mfc::CRuntimeClass* record,
                                          const utils::orlend_ustring& className,
                                          ValidityResultMap* results, BaseCheck&& baseCheck)
{
    if (GetSkipValidityChecks())
    {
        return kValid;
    }
    if (results != nullptr)
    {
        const auto stored = results->find(&entity);
        if (stored != results->end())
        {
            return stored->second;
        }
    }
    if (!entity.IsKindOf(record))
    {
        AppendLocalizedValidityMessage("Entity %s should be a %s but it is not\n",
                                       CEntity::GetDescription(&entity).c_str(), className.c_str());
        return entity.RecordValidityResult(kNotFixable, results);
    }
    const int32_t base = baseCheck();
    if (base != kValid)
    {
        return entity.RecordValidityResult(base, results);
    }
    return std::nullopt;
}

// The same for a class whose base is CEntity: true when the check ends here, with its
// answer in result; false when the class's own tests follow.
inline bool BeginValidityCheck(CEntity& entity, const mfc::CRuntimeClass* record,
                               const char16_t* className, int32_t mode, ValidityResultMap* results,
                               int32_t& result)
{
    const std::optional<int32_t> ended =
        BeginValidityCheck(entity, record, className, results,
                           [&] { return entity.CEntity::CheckValidity(mode, results); });
    if (ended)
    {
        result = *ended;
    }
    return ended.has_value();
}

// Runs the check; an exception inside appends "Unknown Error while validating %s\n" and
// gives 3, stored for the entity. A kernel exception (thrown as a pointer) is deleted.
template <typename Check>
int32_t GuardValidityCheck(const CEntity& entity, ValidityResultMap* results, Check&& check)
{
    try
    {
        return check();
    }
    catch (mfc::CException* exception)
    {
        exception->Delete();
    }
    catch (...)
    {
    }
    AppendLocalizedValidityMessage("Unknown Error while validating %s\n",
                                   CEntity::GetDescription(&entity).c_str());
    return entity.RecordValidityResult(kNotFixable, results);
}

// The stored form of a finished check: 0 is answered without recording, any other result is
// recorded and answered.
inline int32_t FinishValidityCheck(const CEntity& entity, int32_t result,
                                   ValidityResultMap* results)
{
    return result == kValid ? kValid : entity.RecordValidityResult(result, results);
}

// Folds the result of a held entity's own check into its holder's: kProblemsLeft is kept in
// found, and kMustErase or kNotFixable, kept in found too, answer true because they end the
// holder's check.
inline bool HeldCheckEnds(int32_t own, int32_t& found)
{
    if (own == kMustErase || own == kNotFixable)
    {
        found = own;
        return true;
    }
    if (own == kProblemsLeft)
    {
        found = kProblemsLeft;
    }
    return false;
}

// Checks an entity the one being checked holds, with the results map, folding its result
// into found; without a results map the held entity is not checked.
inline bool HeldEntityCheckEnds(CEntity* held, int32_t mode, ValidityResultMap* results,
                                int32_t& found)
{
    return results != nullptr && HeldCheckEnds(CheckValidityOf(held, mode, results), found);
}

} // namespace orlend::model
