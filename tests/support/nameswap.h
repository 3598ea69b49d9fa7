#pragma once

// Another program may change a name between a look at it and its use. A test
// that links this library ahead of the C library gets the program's stat,
// open and readlink, passed on unchanged, and can make that change right
// after one of them, before it returns.

// The next stat, open or readlink of exactly `name`, as the program spells
// it, is followed by an exchange of `name` and `other` (both must exist).
void swapAfterLookUp(const char *name, const char *other);
// Whether the exchange has been made.
bool nameSwapped();
