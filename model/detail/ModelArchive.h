#pragma once

// The two directions of the model file's top level and the validity check around them. The
// model's Serialize sets the common frame up (current model, load status, archive path, save
// version) and hands over to one of them.

#include <cstdint>

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

class CTarvioModel;
class UnheldReadEntities;

class ModelFileWriter
{
public:
    static void Write(CTarvioModel& model, mfc::CArchive& archive);
};

class ModelFileReader
{
public:
    // The fields, then what the read left unheld goes to the root, however the read ends.
    static void Read(CTarvioModel& model, mfc::CArchive& archive);

private:
    static void ReadFields(CTarvioModel& model, mfc::CArchive& archive, UnheldReadEntities& unheld);
    static void HoldUnheld(CTarvioModel& model, UnheldReadEntities& unheld);
};

// The whole-model check before a write (loading false) or after a read (true), with its
// questions through the validity UI. True when the check found nothing or went through its
// fix; false when the user left the problems in place. An abort, and problems that cannot
// be fixed that the user does not abort on, throw CArchiveException cause 0 after showing the
// report.
bool RunModelFileValidityCheck(CTarvioModel& model, bool loading);

// The schema packages of a file of model version 23 (old schema files, dropped) and 24 or
// more (opened as schemas and added to the model's schema manager); the count is unsigned.
void ReadSchemaPackages(mfc::CArchive& archive, CTarvioModel& model, uint32_t modelVersion);
// The schemas stored with the model: their count, then each package object.
void WriteSchemaPackages(mfc::CArchive& archive, CTarvioModel& model);

} // namespace orlend::model
