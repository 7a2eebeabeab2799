#pragma once

// The process-wide validity report: every entity's check appends its translated messages to
// one text, shown after a load or a save under a heading. Also the switch that turns entity
// checks off, and the interface through which checks ask and report.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::model
{

// Formats the message (printf conventions, "%s" taking UTF-16 text) and appends it; when the
// report's length plus the message's reaches the capacity, the capacity grows by 10000
// characters first.
void AppendValidityMessage(const char16_t* format, ...);
// The same with the translation of a UTF-8 format text.
void AppendLocalizedValidityMessage(const char* format, ...);
void ClearValidityReport();
const utils::orlend_ustring& GetValidityReport();
bool HasValidityMessages();
// The capacity the report has reserved, in characters.
size_t GetValidityReportCapacity();

// The heading, a line feed, and the report (or the translation of "No problems found.\n"),
// handed with the translated title "Validity Check" to the validity UI in force. Nothing
// thrown inside escapes.
void ShowValidityReport(const utils::orlend_ustring& heading);

// While on, every entity check except the CEntity base answers 0 at once. Initially on; the
// application shell sets it from the preferences at start-up.
bool GetSkipValidityChecks();
void SetSkipValidityChecks(bool skip);
bool GetAlwaysFixValidityErrors();
void SetAlwaysFixValidityErrors(bool fix);

// Sets SkipValidityChecks to the inverse of enable for its scope and restores the previous
// value on every exit.
class SkipValidityChecksScope
{
public:
    explicit SkipValidityChecksScope(bool enable);
    ~SkipValidityChecksScope();
    SkipValidityChecksScope(const SkipValidityChecksScope&) = delete;
    SkipValidityChecksScope& operator=(const SkipValidityChecksScope&) = delete;

private:
    bool m_previous;
};

namespace CheckValidity
{

// How checks ask and report. Question kinds: 1 fixable problems found (1 abort, 7 fix and
// always fix, 8 fix this time), 2 problems that cannot be fixed (1 abort), 3 a fix succeeded
// (5 show the report).
class UI
{
public:
    virtual ~UI() = default;
    virtual int32_t Prompt(int32_t questionKind, bool loading);
    virtual void ShowReport(const utils::orlend_ustring& title, const utils::orlend_ustring& text);
};

} // namespace CheckValidity

// Installs the UI in force (not owned); null brings back the built-in default, which answers
// 1 to question 2 and 2 to every other one and shows nothing.
void SetValidityUI(CheckValidity::UI* ui);
CheckValidity::UI& GetValidityUI();

} // namespace orlend::model
