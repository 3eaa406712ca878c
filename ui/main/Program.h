// The program's windows, created once at start-up.
#pragma once

#include "forms/Forms.h"

struct CaseData;

// Creates every window in the start-up order, Form1 first. The windows live until the end.
void CreateForms(CaseData &c, Forms &f);
// Frees the windows at the end of the program and empties the table.
void DeleteForms(Forms &f);
