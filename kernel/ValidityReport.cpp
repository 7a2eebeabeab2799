/*
 * Collects validity messages in one process-wide text and hands it, under a heading, to the UI in
 * force. Both append functions format a complete message first and then share one growth path.
 * Showing the report leaves its text in place, so messages pile up across showings until the
 * report is cleared. The skip and always-fix switches are only stored and returned here; the code
 * that runs the checks has to consult them.
 */
#include "kernel/ValidityReport.h"

#include "foundation/LocalizedString.h"

#include <cstdarg>

namespace orlend::model
{

namespace
{
struct Report
{
    utils::orlend_ustring text;
    size_t capacity = 0;
};

Report& TheReport()
{
    static Report report;
    return report;
}

bool s_skipValidityChecks = true;
bool s_alwaysFix = false;
CheckValidity::UI* s_ui = nullptr;

void AppendMessage(const utils::orlend_ustring& message)
{
    Report& report = TheReport();
    // Starting from capacity 0, a first message of 50 characters gives 50 >= 0 and reserves 10000;
    // the next growth comes once the total would reach 10000, not pass it.
    if (report.text.size() + message.size() >= report.capacity)
    {
        report.capacity += 10000;
        report.text.reserve(report.capacity);
    }
    report.text += message;
}
} // namespace

void AppendValidityMessage(const char16_t* format, ...)
{
    utils::orlend_ustring message;
    va_list arguments;
    va_start(arguments, format);
    message.FormatV(format, arguments);
    va_end(arguments);
    AppendMessage(message);
}

void AppendLocalizedValidityMessage(const char* format, ...)
{
    const utils::orlend_ustring localized = utils::GetLocalizedString(format);
    utils::orlend_ustring message;
    va_list arguments;
    va_start(arguments, format);
    // The arguments are read as the translated text dictates, so a translation must keep the
    // conversions of the English format in type and order.
    message.FormatV(localized.c_str(), arguments);
    va_end(arguments);
    AppendMessage(message);
}

void ClearValidityReport()
{
    // The capacity figure stays, so a refilled report grows again only past its earlier peak.
    TheReport().text.clear();
}

const utils::orlend_ustring& GetValidityReport()
{
    return TheReport().text;
}

bool HasValidityMessages()
{
    return !TheReport().text.empty();
}

size_t GetValidityReportCapacity()
{
    return TheReport().capacity;
}

void ShowValidityReport(const utils::orlend_ustring& heading)
{
    try
    {
        utils::orlend_ustring text = heading;
        text += u"\n";
        if (HasValidityMessages())
        {
            text += GetValidityReport();
        }
        else
        {
            text += utils::GetLocalizedString("No problems found.\n");
        }
        GetValidityUI().ShowReport(utils::GetLocalizedString("Validity Check"), text);
    }
    catch (...)
    {
        // Showing the report is advice to the user; it must never end the operation.
    }
}

bool GetSkipValidityChecks()
{
    return s_skipValidityChecks;
}

void SetSkipValidityChecks(bool skip)
{
    s_skipValidityChecks = skip;
}

bool GetAlwaysFixValidityErrors()
{
    return s_alwaysFix;
}

void SetAlwaysFixValidityErrors(bool fix)
{
    s_alwaysFix = fix;
}

SkipValidityChecksScope::SkipValidityChecksScope(bool enable) : m_previous(s_skipValidityChecks)
{
    // Enabling checks means not skipping them: enable true stores false. Nested scopes unwind in
    // reverse order, each putting back what it found.
    s_skipValidityChecks = !enable;
}

SkipValidityChecksScope::~SkipValidityChecksScope()
{
    s_skipValidityChecks = m_previous;
}

int32_t CheckValidity::UI::Prompt(int32_t questionKind, bool /*loading*/)
{
    return questionKind == 2 ? 1 : 2;
}

void CheckValidity::UI::ShowReport(const utils::orlend_ustring& /*title*/,
                                   const utils::orlend_ustring& /*text*/)
{
}

void SetValidityUI(CheckValidity::UI* ui)
{
    s_ui = ui;
}

CheckValidity::UI& GetValidityUI()
{
    static CheckValidity::UI builtIn;
    return s_ui != nullptr ? *s_ui : builtIn;
}

} // namespace orlend::model
