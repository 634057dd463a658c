// The builtin function tables: maths functions of one and two arguments,
// tensor generators and tensor function names, filled once on first use.
// The lookups themselves are declared in frontend/BuiltinLookup.h.
#pragma once

namespace core {

// Fills the four tables unless they are filled already (one fill, under one
// lock, whichever thread comes first); returns 1.
int initBuiltinTables();

}  // namespace core
