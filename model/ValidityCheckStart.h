#pragma once

// The validity-check opening lives beside the entity's check in the kernel; this header
// stays for the files that include it here.

#include "kernel/ValidityProtocol.h"
