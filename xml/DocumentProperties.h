/*
 * Holds document metadata as independent values behind getters and setters, next to a plain record
 * that describes one package part. Setters store what they are given without checking it, and none
 * updates another field. A caller that edits a document therefore calls IncrementRevision and
 * TouchModified itself, in either order.
 */
#pragma once

// The parts of a document package and the metadata it carries in "documentProperties.xml".

#include "foundation/DateTime.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend
{

// One XML part of a package: its root element, file name, the prefix of its namespace, the
// namespace URI and the schema location.
struct DocumentPartDescription
{
    // Aggregate initialisation fills the five texts in this order; as they share one type, swapped
    // values still compile.
    utils::orlend_ustring rootElement;
    utils::orlend_ustring fileName;
    utils::orlend_ustring prefix;
    utils::orlend_ustring namespaceUri;
    utils::orlend_ustring schemaLocation;
};

class DocumentProperties
{
public:
    // Empty texts, thumbnail "doc_thumbnail.png", generator "unknown" version 0, revision 0,
    // created and modified now.
    DocumentProperties();

    // The reference is to the member itself, so it shows later SetTitle calls and must not outlive
    // this object; the other reference getters work alike.
    const utils::orlend_ustring& GetTitle() const { return m_title; }
    void SetTitle(const utils::orlend_ustring& value) { m_title = value; }
    const utils::orlend_ustring& GetDescription() const { return m_description; }
    void SetDescription(const utils::orlend_ustring& value) { m_description = value; }
    const utils::orlend_ustring& GetCreator() const { return m_creator; }
    void SetCreator(const utils::orlend_ustring& value) { m_creator = value; }
    const utils::orlend_ustring& GetLastModifiedBy() const { return m_lastModifiedBy; }
    void SetLastModifiedBy(const utils::orlend_ustring& value) { m_lastModifiedBy = value; }
    const utils::orlend_ustring& GetKeywords() const { return m_keywords; }
    void SetKeywords(const utils::orlend_ustring& value) { m_keywords = value; }
    const utils::orlend_ustring& GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(const utils::orlend_ustring& value) { m_thumbnail = value; }
    const utils::orlend_ustring& GetGeneratorName() const { return m_generatorName; }
    void SetGeneratorName(const utils::orlend_ustring& value) { m_generatorName = value; }
    // Held as a float, so a version set to 1.1 does not compare equal to the double 1.1.
    float GetGeneratorVersion() const { return m_generatorVersion; }
    void SetGeneratorVersion(float value) { m_generatorVersion = value; }
    const utils::DateTime& GetCreated() const { return m_created; }
    void SetCreated(const utils::DateTime& value) { m_created = value; }
    const utils::DateTime& GetModified() const { return m_modified; }
    void SetModified(const utils::DateTime& value) { m_modified = value; }
    int32_t GetRevision() const { return m_revision; }
    void SetRevision(int32_t value) { m_revision = value; }
    // Moves only the counter, for example from 0 to 1; the modified time stays.
    void IncrementRevision() { ++m_revision; }
    // Modified becomes now.
    void TouchModified() { m_modified = utils::DateTime(); }

private:
    utils::orlend_ustring m_title;
    utils::orlend_ustring m_description;
    utils::orlend_ustring m_creator;
    utils::orlend_ustring m_lastModifiedBy;
    utils::orlend_ustring m_keywords;
    utils::orlend_ustring m_thumbnail;
    utils::orlend_ustring m_generatorName;
    float m_generatorVersion = 0.0f;
    // Must stay declared before m_modified: members are initialised in declaration order, and the
    // constructor copies this one into it.
    utils::DateTime m_created;
    utils::DateTime m_modified;
    int32_t m_revision = 0;
};

} // namespace orlend
