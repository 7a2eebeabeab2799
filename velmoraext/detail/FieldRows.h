#pragma once

// Field rows shared by the library's field registrations (see vlFieldRegistration.h).
//
// A model pointer is a field of one pointer's width (the process's, not a fixed 4 bytes),
// not persistent: the address means nothing outside this process. It is no reference: the
// core neither counts nor releases it.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#define VL_VELMORAEXT_MODEL_POINTER_FIELD_(Class, Name)                                            \
    VL_FIELD_SET(Class, Name, ::Vor::Core::vlStructMetaField, f->setStructSize(sizeof(void*));     \
                 f->setPersistent(false))

// A plain record stored by value.
#define VL_VELMORAEXT_RECORD_FIELD_(Class, Name, Record)                                           \
    VL_FIELD_SET(Class, Name, ::Vor::Core::vlStructMetaField, f->setStructSize(sizeof(Record)))

// A reference to an engine object of class Type.
#define VL_VELMORAEXT_REF_FIELD_(Class, Name, Type)                                                \
    VL_FIELD_SET(Class, Name, ::Vor::Core::vlObjectRefMetaField,                                   \
                 f->setReferencedClass(Type::getClassTypeLazy()))

// A reference that is not persistent (the nodes' helper geometry and scratch lists).
#define VL_VELMORAEXT_TRANSIENT_REF_FIELD_(Class, Name, Type)                                      \
    VL_FIELD_SET(Class, Name, ::Vor::Core::vlObjectRefMetaField,                                   \
                 f->setReferencedClass(Type::getClassTypeLazy());                                  \
                 f->setPersistent(false))

// An object of class Type that the core creates with the owner and releases with it.
#define VL_VELMORAEXT_CONSTRUCTED_FIELD_(Class, Name, Type)                                        \
    VL_FIELD_SET(Class, Name, ::Vor::Core::vlObjectRefMetaField,                                   \
                 f->setReferencedClass(Type::getClassTypeLazy());                                  \
                 f->setCreatedWithObject(true); f->setPersistent(false))

#define VL_VELMORAEXT_ATTR_LIST_FIELD_(Class, Name)                                                \
    VL_VELMORAEXT_CONSTRUCTED_FIELD_(Class, Name, ::Vor::Attrs::vlNonRefCountedAttrList)
