// The whole program's windows on one new case, as the program starts them.
#pragma once

#include "core/Global.h"
#include "forms/Forms.h"
#include "main/Program.h"
#include "main/Uvod.h"

struct Program {
    CaseData c {};
    Forms f;
    Program()
    {
        ResetCaseData(c);
        CreateForms(c, f);
    }
    ~Program() { DeleteForms(f); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    TForm1 &w() const { return *f.Form1; }
};
