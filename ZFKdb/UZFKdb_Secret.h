#pragma once
// Secrets kept between runs (the remembered database password): sealed for the current
// Windows user by the platform's data-protection service and stored as hex text, so the
// preference file never holds them readable. Plain copies are wiped once used.
#include "UZFKTypes.h"

class CString;

// fStored := the sealed form of fPlain as hex text (empty for an empty secret); 0 or an error.
int16 ZFK_SealSecret(const char* fPlain, CString& fStored);
// fPlain := the secret sealed in fStored; empty, with an error, when it cannot be opened
// (another Windows user, damaged text).
int16 ZFK_OpenSecret(const char* fStored, CString& fPlain);
// Overwrites the text's bytes before the string lets them go.
void ZFK_WipeText(CString& fText);
