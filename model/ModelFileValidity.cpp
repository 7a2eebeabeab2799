// The whole-model check around writing and reading the model file, with its questions.
//
// A file whose problems cannot be fixed is refused whatever the answer: the process is never
// ended from here. Every refusal shows the report and puts it into the undo log first, so
// that an aborted load or save is never silent.

#include "foundation/LocalizedString.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoLog.h"
#include "model/UndoRecording.h"
#include "model/detail/ModelArchive.h"

namespace orlend::model
{

namespace
{
// Question kinds and the answers acted upon.
constexpr int32_t kFixableQuestion = 1;
constexpr int32_t kNotFixableQuestion = 2;
constexpr int32_t kFixedQuestion = 3;
constexpr int32_t kAbortAnswer = 1;
constexpr int32_t kShowReportAnswer = 5;
constexpr int32_t kAlwaysFixAnswer = 7;
constexpr int32_t kFixOnceAnswer = 8;
// The undo operation of the fix.
constexpr int32_t kCheckValidityOperation = 1;
constexpr int32_t kCheckValidityCommitFlags = 3;

// Turns undo recording on for the check after a read, so that its fix is an undo operation,
// and back to what it was on every exit.
class UndoRecordingOn
{
public:
    explicit UndoRecordingOn(bool turnOn) : m_wasOn(IsUndoRecordingOn())
    {
        if (turnOn)
        {
            SetUndoRecording(true);
        }
    }
    ~UndoRecordingOn() { SetUndoRecording(m_wasOn); }
    UndoRecordingOn(const UndoRecordingOn&) = delete;
    UndoRecordingOn& operator=(const UndoRecordingOn&) = delete;

private:
    bool m_wasOn;
};

// Shows the problems found, logs them, clears the report and ends the read or write with
// the abort (cause 0).
[[noreturn]] void Refuse(const utils::orlend_ustring& problems, bool loading)
{
    UndoLogMessage(utils::orlend_ustring(loading ? "\nCheck Validity Errors (Load)\n"
                                                 : "\nCheck Validity Errors (Save)\n") +
                   problems);
    ClearValidityReport();
    AppendValidityMessage(u"%s", problems.c_str());
    ShowValidityReport(utils::GetLocalizedString("Results of Validity Check.\n"));
    ClearValidityReport();
    mfc::ThrowArchiveException(mfc::CArchiveException::none);
}

void Fix(CTarvioModel& model, bool loading)
{
    CUndoManager* undo = model.GetUndoManager();
    if (undo != nullptr)
    {
        undo->StartOperation(kCheckValidityOperation, utils::GetLocalizedString("Check Validity"),
                             false, false);
    }
    const int32_t fixed = model.CheckValidity(1, true);
    if (undo != nullptr)
    {
        undo->CommitOperation(kCheckValidityCommitFlags, true);
    }
    utils::orlend_ustring heading = utils::GetLocalizedString("Results of Validity Check.\n");
    if (fixed != 0)
    {
        heading +=
            utils::GetLocalizedString("*** Problems were found that could not be fixed! ***\n");
        ShowValidityReport(heading);
    }
    else if (!GetAlwaysFixValidityErrors() &&
             GetValidityUI().Prompt(kFixedQuestion, loading) == kShowReportAnswer)
    {
        ShowValidityReport(heading);
    }
    ClearValidityReport();
}
} // namespace

bool RunModelFileValidityCheck(CTarvioModel& model, bool loading)
{
    ClearValidityReport();
    const int32_t result = model.CheckValidity(0, true);
    if (result == 0)
    {
        return true;
    }
    UndoRecordingOn recording(loading);
    const utils::orlend_ustring problems = GetValidityReport();
    if (result == 3)
    {
        // Abort or not, such a model is not read or written.
        static_cast<void>(GetValidityUI().Prompt(kNotFixableQuestion, loading));
        Refuse(problems, loading);
    }
    ClearValidityReport();
    if (!GetAlwaysFixValidityErrors())
    {
        const int32_t answer = GetValidityUI().Prompt(kFixableQuestion, loading);
        if (answer == kAbortAnswer)
        {
            Refuse(problems, loading);
        }
        if (answer == kAlwaysFixAnswer)
        {
            SetAlwaysFixValidityErrors(true);
        }
        else if (answer != kFixOnceAnswer)
        {
            return false;
        }
    }
    Fix(model, loading);
    return true;
}

} // namespace orlend::model
