// Reporting OpenAL failures: one line on standard output, and play goes on.
#pragma once

// Forgets any error left by earlier calls, so the next check sees only new ones.
void clearOpenAlError();
// When OpenAL holds an error, prints "<what>, error code <hex>. " and returns true.
bool reportOpenAlError(const char* what);
